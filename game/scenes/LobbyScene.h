#pragma once
// The lobby scene "Lobby": the lobby camera over the roost's forest (dragged with LevelMove),
// and the lobby's interface: the level map, the life and gold strips at the top, and on the
// ground at the bottom the play button between the map's open/close button, the leaderboards,
// the settings and the free gold.

class Scene;

namespace LobbyScene {

// Scene objects the tests and tools look up by name.
inline constexpr const char* NameCamera = "LobbyCamera";
inline constexpr const char* NameCanvas = "LobbyCanvas";
inline constexpr const char* NameMapSection = "MapSection";
inline constexpr const char* NameLevelList = "LevelScrollView";
inline constexpr const char* NameLifeStrip = "LifeStrip";
inline constexpr const char* NameGoldStrip = "GoldStrip";
inline constexpr const char* NamePlayButton = "PlayButton";
inline constexpr const char* NameMapButton = "MapButton";
inline constexpr const char* NameAddGoldButton = "AddGoldButton";
inline constexpr const char* NameSettingsButton = "SettingsButton";
inline constexpr const char* NameRankingButton = "RankingButton";
inline constexpr const char* NameFreeGoldButton = "FreeGoldButton";

// Builds the scene's objects.
void Build(Scene& scene);
// Registers the builder under the scene name "Lobby", with the map's templates.
void Register();

}  // namespace LobbyScene
