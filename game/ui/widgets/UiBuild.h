#pragma once
// The building blocks the game's interface templates are made of (the heads-up display, its
// pages, the lobby and the dialogs), so that every screen speaks one look: elements placed
// against their parent, pictures, labels with outlines, plates, panels, ribbons, picture buttons
// and the little motions they come up with.

#include <initializer_list>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "game/buttons/DelayClick.h"
#include "game/shell/language/LanguageType.h"

class Image;
class RectTransform;
class Text;

namespace UiBuild {

// The palette shared by the pages and dialogs.
inline const Color Cream(1, 0.96f, 0.86f, 1);
inline const Color Ink(0.10f, 0.06f, 0.18f, 0.92f);
inline const Color NightPlate(0.09f, 0.08f, 0.22f, 0.80f);
inline const Color Brown(0.38f, 0.23f, 0.11f, 1);
inline const Color RibbonInk(0.37f, 0.05f, 0.10f, 1);
inline const Color Dim(0.03f, 0.02f, 0.08f, 0.62f);
inline const Color Gold(1, 0.82f, 0.2f, 1);

// Places an element against its parent: anchored at `anchor` (0..1 of the parent), its pivot
// there moved by `pos`, `size` canvas units across.
RectTransform* Place(GameObject& o, Vector2 anchor, Vector2 pos, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f});
GameObject* Element(const char* name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f});
// An element that fills its parent, inset on every side.
GameObject* Stretched(const char* name, GameObject& parent, float inset = 0);

// A picture (none for a plain panel), tinted; only a picture that catches touches blocks them.
Image* AddImage(GameObject& o, const char* picture, Color tint = Color::White(),
                bool catchesTouches = false);
// A rounded plate: the switch background's pill, sliced so its ends stay round.
Image* AddPlate(GameObject& o, Color tint);
// A bold label that shrinks to fit a long translation and lets touches through.
Text* AddText(GameObject& o, std::string value, float size, Color color,
              TextAlign align = TextAlign::MiddleCenter, bool bold = true);
void Outline(Text& text, Color color, float width);
// A text of the language table, with the label's authored text until the table is loaded (or
// when it could not be).
void Localised(GameObject& o, LanguageType key);

AnimationCurve Keys(std::initializer_list<Keyframe> keys);
// Grows from `from` past full size and settles, each time the object comes up.
void PopIn(GameObject& o, float from, float seconds);
// Turns for as long as the object is up.
void Spin(GameObject& o, float degreesPerSecond);

// A full-screen dimmer that also keeps touches off whatever lies below the page.
void Dimmer(GameObject& page);
// A dialog panel (the wooden frame around a paper card) that pops up with its page.
GameObject* Panel(GameObject& page, Vector2 size, float y = 0);
// A title ribbon across the top of a panel, its label (the child "Title") from the language
// table, with `title` until the table is loaded.
GameObject* Ribbon(GameObject& parent, const std::string& title, LanguageType key, Vector2 pos,
                   float width);
// A sliced picture button (e.g. "Sprites/UI/ButtonGreen") with a label ("Label") of the
// language table, `label` until the table is loaded; no key for a label set in code.
GameObject* LabelButton(GameObject& parent, const char* name, const char* picture, Vector2 anchor,
                        Vector2 pos, Vector2 size, const std::string& label, LanguageType key,
                        Color labelInk);

// A round picture button.
GameObject* IconButton(GameObject& parent, const char* name, const char* picture, Vector2 anchor,
                       Vector2 pos, float size);

// Marks a button as the one Enter (a pad's A) presses on its screen, or the one Escape (B)
// presses. Returns the button's object.
GameObject* DefaultButton(GameObject* button);
GameObject* CancelButton(GameObject* button);

// A picture button that acts after the click's delay, through the action `T`.
template <typename T>
GameObject* DelayedButton(GameObject& parent, const char* name, const char* picture, Vector2 anchor,
                          Vector2 pos, float size) {
    GameObject* button = IconButton(parent, name, picture, anchor, pos, size);
    button->AddComponent<DelayClick>();
    button->AddComponent<T>();
    return button;
}

}  // namespace UiBuild
