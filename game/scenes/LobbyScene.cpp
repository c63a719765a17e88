#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/buttons/DelayClick.h"
#include "game/buttons/OperationLocker.h"
#include "game/core/Constant.h"
#include "game/ranking/screens/OpenRanking.h"
#include "game/ui/lobby/LobbyButtons.h"
#include "game/ui/lobby/LobbyStrips.h"
#include "game/ui/map/ChapterCtrl.h"
#include "game/ui/map/LevelMove.h"
#include "game/ui/map/LevelScrollView.h"
#include "game/ui/map/MapTemplates.h"
#include "game/ui/widgets/UiBuild.h"

namespace LobbyScene {

namespace {

using namespace UiBuild;

// Under the dialogs and messages of the persistent layers.
constexpr int kCanvasOrder = 10;
// The map slides this far down when it is closed, leaving the forest to look around in.
constexpr float kMapClosedDrop = 1920;
// Room the top bar and the play button take over the map.
constexpr float kTopBarHeight = 230;
constexpr float kBottomBarHeight = 250;

const Color kNight = Color::FromBytes(18, 34, 38);
// The forest floor's own colour, for the list's ends beyond the first and last rows.
const Color kFloor = Color::FromBytes(38, 72, 62);

// ---- The forest behind the map ----

SpriteRenderer* WorldSprite(GameObject& parent, const char* name, const char* picture, Vector3 at,
                            Vector2 size, int order) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform().SetLocalPosition(at);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->SetSize(size);
    sprite->sortingOrder = order;
    return sprite;
}

// The roost's forest, 56 units tall (the camera's range): floor all the way up, trees along
// the sides, lanterns and mushrooms on the way, the night sky at the top.
void BuildForest() {
    GameObject* world = GameObject::Create("Forest");
    const float width = 12.8f, tile = width * 1024 / 576;
    for (float y = -LevelMove::HalfBoundsHeight; y < LevelMove::HalfBoundsHeight; y += tile - 0.05f)
        WorldSprite(*world, "Floor", "Sprites/Map/Background", {0, y + tile / 2, 0}, {width, tile},
                    -30);
    WorldSprite(*world, "Sky", "Sprites/Field/Sky", {0, 20, 0}, {width, tile}, -25);
    int n = 0;
    for (float y = -24; y < 16; y += 4.5f, ++n) {
        const float side = n % 2 == 0 ? -1.f : 1.f;
        WorldSprite(*world, "Tree", "Sprites/Map/Tree", {side * 4.6f, y, 0}, {4, 5}, -10);
        WorldSprite(*world, "Bush", "Sprites/Map/Bush", {-side * 4.2f, y + 1.6f, 0}, {2.4f, 1.6f},
                    -12);
        WorldSprite(*world, "Lantern", "Sprites/Map/Lantern", {-side * 2.2f, y - 1.2f, 0},
                    {0.9f, 1.5f}, -11);
        WorldSprite(*world, "Mushroom", "Sprites/Map/Mushroom", {side * 1.5f, y + 0.6f, 0},
                    {0.8f, 0.8f}, -11);
    }
}

void BuildCamera() {
    GameObject* cam = GameObject::Create(NameCamera);
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = kNight;
    cam->AddComponent<LevelMove>();
}

// ---- The map ----

AnimationClip Slide(const char* name, float from, float to) {
    AnimationClip clip(name);
    clip.SetCurve("", AnimatedProperty::PositionY,
                  Keys({Keyframe(0, from), Keyframe(ChapterCtrl::AnimationTime, to)}));
    return clip;
}

GameObject* BuildMap(GameObject& canvas) {
    GameObject* section = Stretched(NameMapSection, canvas);
    auto* slide = section->AddComponent<ClipAnimation>();
    slide->AddClip(Slide("ChapterOpen", -kMapClosedDrop, 0));
    slide->AddClip(Slide("ChapterClose", 0, -kMapClosedDrop));
    auto* chapter = section->AddComponent<ChapterCtrl>();
    chapter->IsOpen = true;

    GameObject* listObject = Stretched(NameLevelList, *section);
    // The whole view catches drags for the list, also between the buttons.
    AddImage(*listObject, nullptr, kFloor, true);
    ScrollRect::AddVertical(*listObject);
    auto* list = listObject->AddComponent<LevelScrollView>();
    list->SetCellTemplate(MapTemplates::LevelRowPath);
    list->defaultCellSize = MapTemplates::RowHeight;
    list->paddingTop = kTopBarHeight;
    list->paddingBottom = kBottomBarHeight;
    return section;
}

// ---- The bars ----

void BuildTopBar(GameObject& canvas) {
    // Lives: five hearts on a night plate with the refill clock at its end, all in the bar, so
    // that nothing of it hangs over the map's levels.
    GameObject* life = Element(NameLifeStrip, canvas, {0, 1}, {30, -40}, {470, 120}, {0, 1});
    AddPlate(*life, NightPlate);
    auto* strip = life->AddComponent<LifeStrip>();
    for (int i = 0; i < 5; ++i) {
        GameObject* heart = Element(("Heart" + std::to_string(i + 1)).c_str(), *life, {0, 0.5f},
                                    {44 + i * 54.f, 0}, {58, 58});
        strip->lifeHeartList.push_back(AddImage(*heart, "Sprites/UI/Heart"));
    }
    auto* timer = life->AddComponent<NextLifeTimer>();
    GameObject* clock = Element("NextLife", *life, {1, 0.5f}, {-10, 0}, {168, 84}, {1, 0.5f});
    AddPlate(*clock, NightPlate);
    GameObject* time = Stretched("Time", *clock, 6);
    Text* timeText = AddText(*time, "00:00", 38, Cream);
    Outline(*timeText, Ink, 3);
    timer->timeTxt = timeText;
    timer->clock = clock;

    // Gold: the coin, the balance and the button that gets more.
    GameObject* gold = Element(NameGoldStrip, canvas, {1, 1}, {-30, -40}, {400, 120}, {1, 1});
    AddPlate(*gold, NightPlate);
    AddImage(*Element("Coin", *gold, {0, 0.5f}, {-10, 0}, {120, 120}, {0, 0.5f}),
             "Sprites/UI/Coin");
    GameObject* amount = Element("Amount", *gold, {0, 0.5f}, {120, 0}, {180, 90}, {0, 0.5f});
    Text* goldText = AddText(*amount, "0", 62, Gold, TextAlign::MiddleLeft);
    Outline(*goldText, Ink, 3);
    gold->AddComponent<GoldStrip>()->goldNumTxt = goldText;
    DelayedButton<AddGoldBtn>(*gold, NameAddGoldButton, "Sprites/UI/Plus", {1, 0.5f}, {-20, 0},
                              104);
}

void BuildBottomBar(GameObject& canvas, ChapterCtrl& chapter) {
    // The ground the buttons stand on; the map runs on behind it.
    GameObject* ground = Element("Ground", canvas, {0.5f, 0}, {0, 0}, {1152, 320}, {0.5f, 0});
    AddImage(*ground, "Sprites/Field/Ground", Color::White(), true);

    GameObject* play = LabelButton(canvas, NamePlayButton, "Sprites/UI/ButtonGreen", {0.5f, 0},
                                   {0, 150}, {440, 190}, "Play", LanguageType::PlayDescription,
                                   Color(0.08f, 0.33f, 0.10f, 1));
    play->AddComponent<DelayClick>();
    play->AddComponent<StartGame>();
    DefaultButton(play);
    PopIn(*play, 0.7f, 0.35f);

    constexpr float kButton = 124, kNear = 235, kFar = 95, kY = 140;
    GameObject* map =
        IconButton(canvas, NameMapButton, "Sprites/UI/Panel", {0, 0}, {kFar, kY}, kButton);
    GameObject* flag = Element("Flag", *map, {0.5f, 0.5f}, {0, 0}, {76, 76});
    AddImage(*flag, "Sprites/UI/Chevron");
    chapter.openBtn = map->GetComponent<Button>();
    chapter.flag = flag;

    GameObject* ranking = DelayedButton<OpenRanking>(canvas, NameRankingButton, "Sprites/UI/Trophy",
                                                     {0, 0}, {kNear, kY}, kButton);
    // The red point: today's ranking reward is still to be taken.
    GameObject* point = Element("RedPoint", *ranking, {1, 1}, {-12, -12}, {34, 34});
    AddImage(*point, nullptr, Color::FromBytes(226, 38, 38));
    ranking->GetComponent<OpenRanking>()->redpointFlag = point;

    DelayedButton<AddGoldBtn>(canvas, NameFreeGoldButton, "Sprites/UI/Video", {1, 0}, {-kNear, kY},
                              kButton);
    DelayedButton<OpenSettings>(canvas, NameSettingsButton, "Sprites/UI/Settings", {1, 0},
                                {-kFar, kY}, kButton);
}

}  // namespace

void Build(Scene& /*scene*/) {
    BuildCamera();
    BuildForest();

    GameObject* canvasObject = GameObject::Create(NameCanvas);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0;
    canvas->sortingOrder = kCanvasOrder;
    canvasObject->AddComponent<RectTransform>()->Stretch();
    // Touches are ignored while the game holds its input lock.
    canvasObject->AddComponent<OperationLocker>();

    GameObject* section = BuildMap(*canvasObject);
    BuildTopBar(*canvasObject);
    BuildBottomBar(*canvasObject, *section->GetComponent<ChapterCtrl>());
}

void Register() {
    RegisterMapTemplates();
    SceneManager::RegisterScene(Constant::SceneLobby, Build);
}

}  // namespace LobbyScene
