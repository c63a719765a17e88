/*
 * Builds interface elements by creating a child object, giving it a RectTransform and then adding
 * pictures, texts, buttons or clips. The small helpers for placing, pictures and labels do the
 * component work, and the panel, ribbon and button builders combine them. Touch handling is
 * decided here too: pictures ignore touches unless asked to catch them, and texts let them
 * through, so a button is hit through its picture. Motions are clips made in code and set to play
 * automatically.
 */
#include "game/ui/widgets/UiBuild.h"

#include <cmath>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/shell/language/ShowLanguage.h"

namespace UiBuild {

RectTransform* Place(GameObject& o, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot) {
    auto* rect = o.AddComponent<RectTransform>();
    // Both anchors are the same point, so sizeDelta is the element's whole size and does not
    // follow the parent's.
    rect->SetAnchors(anchor, anchor, pivot);
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(pos);
    return rect;
}

GameObject* Element(const char* name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    Vector2 pivot) {
    GameObject* o = GameObject::Create(name, &parent);
    Place(*o, anchor, pos, size, pivot);
    return o;
}

GameObject* Stretched(const char* name, GameObject& parent, float inset) {
    GameObject* o = GameObject::Create(name, &parent);
    o->AddComponent<RectTransform>()->Stretch(inset);
    return o;
}

Image* AddImage(GameObject& o, const char* picture, Color tint, bool catchesTouches) {
    auto* image = o.AddComponent<Image>();
    // With a null picture no sprite is set and only the tint remains, which is how Dimmer gets its
    // flat colour.
    if (picture) image->SetSprite(picture);
    image->color = tint;
    image->raycastTarget = catchesTouches;
    return image;
}

Image* AddPlate(GameObject& o, Color tint) {
    Image* plate = AddImage(o, "Sprites/UI/SwitchBackground", tint);
    plate->type = Image::Type::Sliced;
    plate->borderLeft = plate->borderRight = 48;
    plate->borderTop = plate->borderBottom = 40;
    return plate;
}

Text* AddText(GameObject& o, std::string value, float size, Color color, TextAlign align,
              bool bold) {
    auto* text = o.AddComponent<Text>();
    text->text = std::move(value);
    text->fontSize = size;
    text->color = color;
    text->alignment = align;
    text->bold = bold;
    text->bestFit = true;
    // Best fit may shrink the text to 55% of its size: a 60 unit title goes down to 33 at the
    // least.
    text->minFontSize = size * 0.55f;
    text->raycastTarget = false;
    return text;
}

void Outline(Text& text, Color color, float width) {
    text.outlineColor = color;
    text.outlineWidth = width;
}

void Localised(GameObject& o, LanguageType key) {
    o.AddComponent<ShowLanguage>()->type = key;
}

AnimationCurve Keys(std::initializer_list<Keyframe> keys) {
    return AnimationCurve(std::vector<Keyframe>(keys));
}

void PopIn(GameObject& o, float from, float seconds) {
    AnimationClip pop("pop");
    // Passes full size at 65% of the time and then settles. Panel's values 0.55 and 0.32 give
    // scale 0.55 at 0 s, 1.08 at 0.208 s and 1 at 0.32 s. Both axes share the curve, so the
    // proportions hold.
    const AnimationCurve scale =
        Keys({Keyframe(0, from), Keyframe(seconds * 0.65f, 1.08f), Keyframe(seconds, 1)});
    pop.SetCurve("", AnimatedProperty::ScaleX, scale);
    pop.SetCurve("", AnimatedProperty::ScaleY, scale);
    auto* anim = o.AddComponent<ClipAnimation>();
    anim->AddClip(std::move(pop));
    anim->playAutomatically = true;
}

void Spin(GameObject& o, float degreesPerSecond) {
    AnimationClip spin("spin");
    spin.wrapMode = WrapMode::Loop;
    // One loop is one full turn, so its end meets its start without a jump. At 90 degrees per
    // second it lasts 360 / 90 = 4 s; a negative speed keeps the length and turns towards -360.
    // The speed must not be zero, as the length is divided by it.
    spin.SetCurve("", AnimatedProperty::Rotation,
                  AnimationCurve::Linear(0, 0, 360 / std::abs(degreesPerSecond),
                                         degreesPerSecond > 0 ? 360.f : -360.f));
    auto* anim = o.AddComponent<ClipAnimation>();
    anim->AddClip(std::move(spin));
    anim->playAutomatically = true;
}

void Dimmer(GameObject& page) {
    AddImage(*Stretched("Dim", page), nullptr, Dim, true);
}

GameObject* Panel(GameObject& page, Vector2 size, float y) {
    GameObject* panel = Element("Panel", page, {0.5f, 0.5f}, {0, y}, size);
    // The panel catches touches itself, so a tap on the card doesn't fall through to what lies
    // behind it.
    Image* image = AddImage(*panel, "Sprites/UI/Panel", Color::White(), true);
    image->type = Image::Type::Sliced;
    image->borderLeft = image->borderRight = image->borderTop = image->borderBottom = 60;
    PopIn(*panel, 0.55f, 0.32f);
    return panel;
}

GameObject* Ribbon(GameObject& parent, const std::string& title, LanguageType key, Vector2 pos,
                   float width) {
    GameObject* ribbon = Element("Ribbon", parent, {0.5f, 1}, pos, {width, 150});
    Image* image = AddImage(*ribbon, "Sprites/UI/Ribbon");
    image->type = Image::Type::Sliced;
    image->borderLeft = image->borderRight = 90;
    // The label is 240 narrower than the ribbon, leaving 120 on each side, which keeps it clear of
    // the 90 unit end slices.
    GameObject* label = Element("Title", *ribbon, {0.5f, 0.5f}, {0, 12}, {width - 240, 84});
    Outline(*AddText(*label, title, 60, Color::White()), RibbonInk, 4);
    Localised(*label, key);
    return ribbon;
}

GameObject* LabelButton(GameObject& parent, const char* name, const char* picture, Vector2 anchor,
                        Vector2 pos, Vector2 size, const std::string& label, LanguageType key,
                        Color labelInk) {
    GameObject* button = Element(name, parent, anchor, pos, size);
    Image* face = AddImage(*button, picture, Color::White(), true);
    face->type = Image::Type::Sliced;
    face->borderLeft = face->borderRight = 60;
    button->AddComponent<Button>();
    GameObject* text = Stretched("Label", *button, 24);
    // The text size follows the button's height: a button 100 high gets a label of 42.
    Outline(*AddText(*text, label, size.y * 0.42f, Color::White()), labelInk, 4);
    // With InvalidDescription no ShowLanguage is added, so nothing from the language table
    // competes with a text set in code.
    if (key != LanguageType::InvalidDescription) Localised(*text, key);
    return button;
}

GameObject* IconButton(GameObject& parent, const char* name, const char* picture, Vector2 anchor,
                       Vector2 pos, float size) {
    GameObject* button = Element(name, parent, anchor, pos, {size, size});
    // The picture has to catch touches, as it is the button's only graphic.
    AddImage(*button, picture, Color::White(), true);
    button->AddComponent<Button>();
    return button;
}

}  // namespace UiBuild

GameObject* UiBuild::DefaultButton(GameObject* button) {
    // A null button, or one without a Selectable, is passed through unchanged, so a builder's
    // result can be wrapped directly.
    if (Selectable* control = button ? button->GetComponent<Selectable>() : nullptr)
        control->isDefault = true;
    return button;
}

GameObject* UiBuild::CancelButton(GameObject* button) {
    if (Selectable* control = button ? button->GetComponent<Selectable>() : nullptr)
        control->isCancel = true;
    return button;
}
