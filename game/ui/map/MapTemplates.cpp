#include "game/ui/map/MapTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/buttons/DelayClick.h"
#include "game/ui/map/LevelScrollView.h"
#include "game/ui/map/LevelStart.h"
#include "game/ui/map/LevelStep.h"
#include "game/ui/widgets/UiBuild.h"

namespace {

using namespace UiBuild;

constexpr float kNodeSize = 140;
constexpr float kPathWidth = 76;
const Color kSand(0.78f, 0.66f, 0.45f, 0.92f);
const Color kStoneTint(0.93f, 0.86f, 0.70f, 1);
const Color kNumberInk(0.16f, 0.08f, 0.02f, 0.95f);

// A stretch of the sandy path with stepping stones along it.
GameObject* PathPiece(const char* name, GameObject& parent, Vector2 pos, Vector2 size) {
    GameObject* piece = Element(name, parent, {0.5f, 0.5f}, pos, size);
    AddImage(*piece, nullptr, kSand);
    const bool across = size.x > size.y;
    const float length = across ? size.x : size.y;
    const int stones = static_cast<int>(length / 70);
    for (int i = 0; i < stones; ++i) {
        const float along = -length / 2 + (i + 0.5f) * length / stones;
        const float wobble = (i % 2 == 0 ? 1.f : -1.f) * 7;
        const Vector2 at = across ? Vector2{along, wobble} : Vector2{wobble, along};
        AddImage(*Element("Stone", *piece, {0.5f, 0.5f}, at, {40, 34}), "Sprites/Map/PathStone",
                 kStoneTint);
    }
    return piece;
}

void Decoration(GameObject& scenery, const char* picture, Vector2 pos, Vector2 size) {
    AddImage(*Element("Decoration", scenery, {0.5f, 0.5f}, pos, size), picture);
}

void BuildStep(GameObject& row, int index) {
    GameObject* stepObject = Element(("Step" + std::to_string(index)).c_str(), row, {0.5f, 0.5f},
                                     {LevelRowItem::ColumnX(index), 0}, {kNodeSize, kNodeSize});
    auto* step = stepObject->AddComponent<LevelStep>();
    step->index = index;

    GameObject* button = Stretched("Level", *stepObject);
    Image* node = AddImage(*button, "Sprites/UI/LevelNode", Color::White(), true);
    auto* press = button->AddComponent<Button>();
    // A locked level keeps its solid grey; the lock says it cannot be played.
    press->disabledColor = Color(0.92f, 0.92f, 0.92f, 1);
    button->AddComponent<DelayClick>();
    auto* start = button->AddComponent<LevelStart>();
    start->LevelImg = node;

    GameObject* number = Stretched("Number", *button, 30);
    Text* label = AddText(*number, "1", 64, Color::White());
    Outline(*label, kNumberInk, 4);
    // Three digits (100 to 110) shrink to stay inside the node instead of touching the arrows.
    label->wrap = false;
    label->bestFit = true;
    label->minFontSize = 40;
    start->LevelTxt = label;

    // The stars sit on an arc below the node, the middle one a little lower.
    const float xs[3] = {-50, 0, 50}, ys[3] = {-70, -82, -70};
    for (int i = 0; i < 3; ++i) {
        GameObject* star = Element(("Star" + std::to_string(i + 1)).c_str(), *button, {0.5f, 0.5f},
                                   {xs[i], ys[i]}, {50, 50});
        start->StarObj.push_back(AddImage(*star, "Sprites/UI/StarWhite"));
    }
    GameObject* lock = Element("Lock", *button, {0.5f, 0.5f}, {44, -50}, {62, 62});
    AddImage(*lock, "Sprites/UI/Lock");
    start->lockMark = lock;

    // Drawn after the button, so its point shows over the node's rim.
    GameObject* arrow = Element("Arrow", *stepObject, {0.5f, 0.5f}, {0, 100}, {54, 54});
    step->ArrowImg = AddImage(*arrow, "Sprites/Map/Arrow");
    step->levelStart = start;
}

void BuildLevelRow(GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->sizeDelta = {0, MapTemplates::RowHeight};
    auto* item = root.AddComponent<LevelRowItem>();

    GameObject* ground = Stretched("Ground", root);
    item->ground = AddImage(*ground, "Sprites/Map/Background");

    GameObject* scenery = Stretched("Scenery", root);
    Decoration(*scenery, "Sprites/Map/Bush", {-330, 112}, {150, 100});
    Decoration(*scenery, "Sprites/Map/Flowers", {120, -118}, {110, 68});
    Decoration(*scenery, "Sprites/Map/Mushroom", {-110, 120}, {72, 72});
    Decoration(*scenery, "Sprites/Map/Rock", {330, -112}, {104, 78});
    item->scenery = scenery;

    // The path runs along the row and turns up at one end and down at the other; the two turns
    // are moved to their columns as the row is shown.
    const float half = MapTemplates::RowHeight / 2;
    const float span = LevelRowItem::ColumnX(LevelScrollView::ColCount) - LevelRowItem::ColumnX(1);
    item->pathUp = PathPiece("PathUp", root, {0, half / 2}, {kPathWidth, half});
    item->pathDown = PathPiece("PathDown", root, {0, -half / 2}, {kPathWidth, half});
    GameObject* path = PathPiece("Path", root, {0, 0}, {span + kPathWidth, kPathWidth});
    Image* band = path->GetComponent<Image>();
    band->SetSprite("Sprites/UI/SwitchBackground");
    band->type = Image::Type::Sliced;
    band->borderLeft = band->borderRight = 48;
    band->borderTop = band->borderBottom = 40;

    for (int index = 1; index <= LevelScrollView::ColCount; ++index)
        BuildStep(root, index);
}

}  // namespace

void RegisterMapTemplates() {
    ObjectTemplate::Register(MapTemplates::LevelRowPath, "LevelRow", BuildLevelRow);
}
