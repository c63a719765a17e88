#pragma once
// The object templates of ball play, registered under the asset paths the display catalogue
// names: "Prefabs/Ball", "Prefabs/DestoryEffect", "Prefabs/FallEffect", "Prefabs/PowerEffect",
// "Prefabs/ScorePopup", "Prefabs/BatPrefab", the kind effect "Prefabs/Effect/ANY", the
// hit wave's ring "Prefabs/HitWaveRing", the lit fuse of a blast ball "Prefabs/Effect/Blast" and
// the blast itself, "Prefabs/BlastEffect" or, with reduced flashing, "Prefabs/BlastEffectSoft".

namespace PlayTemplates {

// Sorting orders of ball play: grid and launcher balls, a swallowed ball above the board, the
// flying pet and the effects above everything on the board.
inline constexpr int OrderBall = 10;
inline constexpr int OrderEffect = 25;
inline constexpr int OrderPet = 35;
// A ball is drawn a little larger than its collider (twice the slot radius 0.42), so that
// neighbouring balls just touch on screen.
inline constexpr float BallDrawnSize = 2 * 0.42f + 0.02f;
// The ring shown where a shot that cleared nothing hit the board.
inline constexpr const char* HitWaveRing = "Prefabs/HitWaveRing";
// Where a blast ball goes off: a flash, a shock ring out to the two rings it clears and embers;
// the soft one has no flash, a faint ring and a few embers, for players who reduce flashing.
inline constexpr const char* BlastEffect = "Prefabs/BlastEffect";
inline constexpr const char* BlastEffectSoft = "Prefabs/BlastEffectSoft";
// The child of the burst effect whose drops take the colour of the ball that burst.
inline constexpr const char* NamePieces = "Pieces";

}  // namespace PlayTemplates

// Registers the templates (again, replacing earlier ones; harmless to call twice).
void RegisterPlayTemplates();
