#pragma once
// The few pieces the platform-service stand-ins build their own screens from (an ad, the games
// service's leaderboard screen): a canvas above the game's, and plain panels and labels on it.
// The stand-ins draw with the engine's interface toolkit like everything else, never the game's
// look: their screens belong to the platform.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

class GameObject;
class Image;
class RectTransform;
class Text;

namespace OverlayKit {

// A persistent object with a full-screen canvas at `sortingOrder`, laid out 1080 units wide.
GameObject* TopCanvas(const char* name, int sortingOrder);
RectTransform* Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                     Vector2 position = {});
// A plain coloured panel; only one that catches touches keeps them from what lies below.
Image* Panel(GameObject& o, Color color, bool catchesTouches = false);
// A label that shrinks to fit and lets touches through.
Text* Label(GameObject& o, const std::string& text, float size, Color color,
            TextAlign align = TextAlign::MiddleCenter);
Color Darker(Color c, float factor);

}  // namespace OverlayKit
