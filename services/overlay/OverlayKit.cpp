/*
 * Small helpers that add a UI component to an object, fill in its fields and return it for further
 * changes. A screen starts with TopCanvas, then gives its child objects a rect through Place and a
 * picture or text through Panel or Label.
 */
#include "services/overlay/OverlayKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace OverlayKit {

GameObject* TopCanvas(const char* name, int sortingOrder) {
    GameObject* host = GameObject::Create(name);
    GameObject::DontDestroyOnLoad(host);
    auto* canvas = host->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Matching by width alone keeps the layout width fixed, while the height varies with the
    // screen.
    canvas->matchWidthOrHeight = 0;
    host->AddComponent<RectTransform>()->Stretch();
    return host;
}

RectTransform* Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                     Vector2 position) {
    auto* rect = o.AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    // The size is added to the span between the anchors: anchored from 0 to 1, a width of -40
    // means 40 narrower than the parent.
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(position);
    return rect;
}

Image* Panel(GameObject& o, Color color, bool catchesTouches) {
    auto* image = o.AddComponent<Image>();
    image->color = color;
    image->raycastTarget = catchesTouches;
    return image;
}

Text* Label(GameObject& o, const std::string& text, float size, Color color, TextAlign align) {
    auto* label = o.AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = align;
    label->bestFit = true;
    label->raycastTarget = false;
    return label;
}

Color Darker(Color c, float factor) {
    return Color(c.r * factor, c.g * factor, c.b * factor, c.a);
}

}  // namespace OverlayKit
