#pragma once
// Decoders of the game's JSON data records, registered with the asset store by their "type":
//
//   Level/<n>.json  {"type": "LevelData", "target": "RescuePets", "limitCount": 30,
//                    "fixedColor": ["RED", "BLUE"], "starScore": [1000, 2000, 3000],
//                    "map": [500 integers]}
//   Display.json    {"type": "DisplayData",
//                    "Items": [{"sprite": "Sprites/Ball/RED", "color": "RED",
//                               "itemType": "Simple"}, ...],
//                    "ColorInfos": [{"id": "RED", "color": [r, g, b, a]}, ...],
//                    "DestoryEffect": "Prefabs/DestoryEffect", "FallEffect": ...,
//                    "PowerEffect": ..., "BallPrefab": ..., "ScorePopup": ..., "BatPrefab": ...}
//
// Enumerations are written as their member names. Every field is required, except an item's
// "effect" (no effect when absent or "") and "nextIndex", which only Change items need. A
// record with a missing or ill-typed field, an unknown name, a map of the wrong length or a
// value out of range yields nothing, with one error line naming the path and the field.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class LevelData;
class DisplayData;

// Registers "LevelData" and "DisplayData" with the asset store; start-up and tests call it.
void RegisterGameAssetTypes();

std::shared_ptr<LevelData> DecodeLevelData(const std::string& path, const nlohmann::json& doc);
std::shared_ptr<DisplayData> DecodeDisplayData(const std::string& path, const nlohmann::json& doc);
