#pragma once
// The level map's cell as one object template, "Lobby/LevelRow": a strip of forest floor with a
// row of five level buttons on a path of stepping stones.
//
//   LevelRow            LevelRowItem
//     Ground            the floor, a slice of the map's ground picture chosen by the row
//     Scenery           bushes, flowers and stones beside the path
//     Path              the stones between the five buttons
//     PathUp, PathDown  the stones to the rows above and below, moved over the turning column
//     Step1 .. Step5    LevelStep (index 1 to 5), each with
//       Level           the button: LevelStart, DelayClick, Button, the node picture, with
//         Number        the level's number
//         Star1..Star3  the stars earned, below the node
//         Lock          the lock shown on a locked level
//       Arrow           the arrow to the next level

namespace MapTemplates {

inline constexpr const char* LevelRowPath = "Lobby/LevelRow";
// Height of a row in canvas units (the list's default cell size).
inline constexpr float RowHeight = 320;

}  // namespace MapTemplates

// Registers "Lobby/LevelRow" (again, replacing an earlier one; harmless to call twice).
void RegisterMapTemplates();
