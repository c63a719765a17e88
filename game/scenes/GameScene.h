#pragma once
// The level scene "Game": the camera rig with the main camera and the background layer, the board
// with its top border and the container of settled balls, the ground with the launcher and the
// balls-left counter, the two side borders, the goal icon, and the light of the play field.
//
// Scene layout, in world units (s is the main camera's half height, `bottom` the play region's
// reference height): the camera sees from `bottom` to `bottom` + 2s, the ground stands at
// `bottom` + 0.05 s^2 with the launcher on it, and the board brings its lowest ball to
// `bottom` + 1.08 s.

#include <string>

class Scene;

namespace GameScene {

// Scene objects the level flow and the tools look up by name.
inline constexpr const char* NameCameraRig = "MainCamera";
inline constexpr const char* NameBoard = "Board";
inline constexpr const char* NameGround = "Ground";
inline constexpr const char* NameShooter = "Shooter";
inline constexpr const char* NameBallCounter = "BallCounter";
inline constexpr const char* NameLeftBorder = "LeftBorder";
inline constexpr const char* NameRightBorder = "RightBorder";
inline constexpr const char* NameTargetIcon = "Target_Icon";
inline constexpr const char* NameMiddleLayer = "MiddleLayer";

// Radius of the launcher's wheel, and where the wheel's centre stands above the ground.
inline constexpr float ShooterRadius = 0.72f;
inline constexpr float ShooterHeight = 0.95f;
// Side borders: boxes 2 units wide whose centres stand on the play region's left and right.
inline constexpr float BorderWidth = 2;

// Builds the scene's objects. The level is the one the registry holds when it is fresh (the
// scene switcher made it); otherwise the level of DataCenter CurrentLevel is loaded here.
void Build(Scene& scene);
// Registers the builder under the scene name "Game".
void Register();

// Makes the level of `level` current, from "Level/<level>" and "Display"; false (with an error
// line) when either record cannot be loaded.
bool LoadLevel(int level);

}  // namespace GameScene
