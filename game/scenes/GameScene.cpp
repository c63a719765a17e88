#include "game/scenes/GameScene.h"

#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/BallLifecycle.h"
#include "game/board/GameMap.h"
#include "game/board/Ground.h"
#include "game/board/MainScript.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/DisplayData.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "game/diagnostics/DebugOverlaySwitch.h"
#include "game/play/DrawLine.h"
#include "game/play/KeyAim.h"
#include "game/play/PlayTemplates.h"
#include "game/play/Shooter.h"
#include "game/scenes/ActivateOnMapLoaded.h"
#include "game/ui/hud/BallCounter.h"
#include "game/ui/hud/GestureHint.h"
#include "game/ui/hud/HudTemplates.h"

namespace GameScene {

namespace {

// Sorting orders, back to front; the balls draw at 10 and their effects above.
constexpr int OrderSky = -30;
constexpr int OrderTrees = -20;
constexpr int OrderBorder = -5;
constexpr int OrderGround = 2;
constexpr int OrderLauncher = 4;
constexpr int OrderCounter = 30;
constexpr int OrderCanopy = 32;  // over the balls and the aim line, under flying pets
constexpr int OrderBranch = 33;  // over the canopy: a board that fits under it shows its branch
constexpr int OrderIcon = 40;

// The field is drawn a little wider than the 8.7 units the camera shows, so no edge shows.
constexpr float FieldWidth = 8.9f;

std::shared_ptr<const PhysicsMaterial2D> BorderMaterial() {
    // The aim line predicts a mirror reflection: fully elastic and frictionless.
    static const auto material =
        std::make_shared<const PhysicsMaterial2D>(PhysicsMaterial2D{"Border", 0.f, 1.f});
    return material;
}

std::shared_ptr<const PhysicsMaterial2D> TopBorderMaterial() {
    // A fired ball that reaches the top stops where it touched; it must not spring back first.
    static const auto material =
        std::make_shared<const PhysicsMaterial2D>(PhysicsMaterial2D{"TopBorder", 0.f, 0.f});
    return material;
}

SpriteRenderer* AddSprite(GameObject& object, const std::string& path, int order,
                          Vector2 size = {}) {
    auto* sprite = object.AddComponent<SpriteRenderer>();
    sprite->SetSprite(path);
    sprite->sortingOrder = order;
    if (size.x > 0 && size.y > 0) sprite->SetSize(size);
    return sprite;
}

GameObject* MakeSideBorder(const char* name, const char* picture, float x) {
    GameObject* border = GameObject::Create(name);
    border->SetLayer(LayerMask::Border);
    border->transform().SetLocalPosition({x, 0, 0});
    auto* box = border->AddComponent<BoxCollider2D>();
    box->SetSize({BorderWidth, 1});
    box->SetSharedMaterial(BorderMaterial());
    AddSprite(*border, picture, OrderBorder, {1.5f, 1});
    return border;
}

// The level the registry holds is used when nothing has been played on it yet; otherwise the
// level the lobby chose is loaded now.
void EnsureLevel() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (runtime && runtime->State() == GameState::Loading) return;
    const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    LoadLevel(level);
}

}  // namespace

bool LoadLevel(int level) {
    if (level < 1 || level > Constant::MaxLevel) {
        Debug::LogError("Level {0} does not exist (levels are 1 to {1})", level,
                        Constant::MaxLevel);
        return false;
    }
    const std::string path = "Level/" + std::to_string(level);
    auto structData = AssetStore::Instance().Load<LevelData>(path);
    auto displayData = AssetStore::Instance().Load<DisplayData>("Display");
    if (!structData || !displayData) {
        GameLogic::CreateLevelRuntime(structData, displayData);  // logs which one is missing
        return false;
    }
    GameLogic::CreateLevelRuntime(structData, displayData);
    return true;
}

void Build(Scene& /*scene*/) {
    EnsureLevel();
    const float s = BallLifecycle::CameraSizeFor(BallLifecycle::DefaultDesignScreen);
    // Every tenth level closes its stretch of the path: it gets a heavier, golden frame and a
    // dusk sky, so a player sees at once that this one is the stretch's test.
    const bool milestone = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel) % 10 == 0;
    const Color gold(1, 0.75f, 0.3f, 1);

    // The frame of the play field comes first: on OnLoadMapFinish it places the ground (and
    // the main camera), and the camera rig's own placement, which runs after it, wins.
    GameObject* mapObject = GameObject::Create("GameMap");
    auto* gameMap = mapObject->AddComponent<GameMap>();

    GameObject* lightObject = GameObject::Create("Light");
    lightObject->AddComponent<Light2D>();

    // The camera rig is the main camera itself; the background layer hangs below it.
    GameObject* rig = GameObject::Create(NameCameraRig);
    rig->SetTag("MainCamera");
    auto* camera = rig->AddComponent<Camera>();
    camera->orthographicSize = s;
    camera->backgroundColor = Color::FromBytes(38, 62, 96);
    auto* mainScript = rig->AddComponent<MainScript>();
    GameObject* sky = GameObject::Create("Sky", rig);
    SpriteRenderer* skyPicture =
        AddSprite(*sky, "Sprites/Field/Sky", OrderSky, {FieldWidth, 2 * s + 0.2f});
    if (milestone) skyPicture->color = Color(1, 0.6f, 0.55f, 1);
    GameObject* middle = GameObject::Create(NameMiddleLayer, rig);
    SpriteRenderer* trees = AddSprite(*middle, "Sprites/Field/Trees", OrderTrees,
                                      {FieldWidth, FieldWidth * 1024 / 1152});
    if (milestone) trees->color = Color(0.85f, 0.62f, 0.7f, 1);
    mainScript->middleLayer = middle;

    // The canopy fills the top tenth of the screen, the band the board's top border never sinks
    // into: the heads-up bar sits on it, and the rows of a board taller than the screen hang on
    // out of sight under it until the board comes down.
    const float band =
        camera->transform().Position().y + s - MapRegionData::TopBorderFloorY(*camera);
    GameObject* canopy = GameObject::Create("Canopy", rig);
    canopy->transform().SetLocalPosition({0, s - band / 2, 0});
    SpriteRenderer* canopyPicture =
        AddSprite(*canopy, "Sprites/Field/Canopy", OrderCanopy, {FieldWidth, band});
    if (milestone) canopyPicture->color = gold;

    // The goal icon stays on screen at the top left; rescued pets fly to it.
    GameObject* icon = GameObject::Create(NameTargetIcon, rig);
    icon->transform().SetLocalPosition({-3.35f, s - 0.78f, 0});
    AddSprite(*icon, "Sprites/UI/GoalIcon", OrderIcon, {0.9f, 0.9f});

    // The board: its top border stands at y 0, the top of the play region as it is built.
    GameObject* board = GameObject::Create(NameBoard);
    auto* lifecycle = board->AddComponent<BallLifecycle>();
    // The board is one body in the physics world, its opening balls and top border the shapes
    // of it, so moving the board costs what moving one collider does.
    board->AddComponent<Rigidbody2D>()->SetIsStatic(true);
    GameObject* top = GameObject::Create(Constant::NameTopBorder, board);
    top->SetLayer(LayerMask::Border);
    auto* topBox = top->AddComponent<BoxCollider2D>();
    // The box lies above the border line, so a ball touches it where row 0's balls end.
    topBox->SetSize({12, 2});
    topBox->SetOffset({0, 1});
    topBox->SetSharedMaterial(TopBorderMaterial());
    lifecycle->topBorder = top;
    // The branch the balls hang from, its lower edge on the border line.
    GameObject* branch = GameObject::Create("Branch", top);
    branch->transform().SetLocalPosition({0, 0.3f, 0});
    SpriteRenderer* branchPicture =
        AddSprite(*branch, "Sprites/Field/TopBorder", OrderBranch,
                  {FieldWidth, FieldWidth * 96 / 1152 * (milestone ? 1.5f : 1.f)});
    if (milestone) {
        branchPicture->color = gold;
        branch->transform().SetLocalPosition({0, 0.45f, 0});
    }
    // The balls that settle during play are a second body, moving with the board's.
    GameObject::Create(Constant::NameMeshes, board)->AddComponent<Rigidbody2D>()->SetIsStatic(true);

    // The ground with the launcher and the balls-left counter.
    GameObject* ground = GameObject::Create(NameGround);
    // The picture's grass line stands at the ground's height; the soil reaches down off screen.
    GameObject* soil = GameObject::Create("Soil", ground);
    soil->transform().SetLocalPosition({0, -1.35f, 0});
    AddSprite(*soil, "Sprites/Field/Ground", OrderGround, {FieldWidth, 3.4f});
    GameObject* stump = GameObject::Create("Stump", ground);
    stump->transform().SetLocalPosition({0, ShooterHeight - 0.55f, 0});
    AddSprite(*stump, "Sprites/Launcher/Base", OrderLauncher - 1, {1.9f, 1.9f * 200 / 320});
    auto* groundPart = ground->AddComponent<Ground>();
    GameObject* shooterObject = GameObject::Create(NameShooter, ground);
    shooterObject->SetLayer(LayerMask::Shooter);
    shooterObject->transform().SetLocalPosition({0, ShooterHeight, 0});
    // The press that swaps balls lands on this circle; as a trigger it pushes nothing.
    auto* wheel = shooterObject->AddComponent<CircleCollider2D>();
    wheel->SetRadius(ShooterRadius + 0.3f);
    wheel->SetIsTrigger(true);
    // The wheel's picture turns with the launcher, carrying the balls in its three places.
    AddSprite(*shooterObject, "Sprites/Launcher/Wheel", OrderLauncher,
              {2 * ShooterRadius + 0.9f, 2 * ShooterRadius + 0.9f});
    auto* shooter = shooterObject->AddComponent<Shooter>();
    shooter->shooterRadius = ShooterRadius;
    GameObject* counter = GameObject::Create(NameBallCounter, ground);
    counter->transform().SetLocalPosition({-1.9f, 0.45f, 0});
    auto* counterText = counter->AddComponent<TextMesh>();
    counterText->characterSize = 0.55f;
    counterText->bold = true;
    counterText->outline = Color(0, 0, 0, 0.8f);
    counterText->sortingOrder = OrderCounter;
    if (const LevelRuntime* runtime = GameLogic::LevelRuntime()) {
        counterText->text = std::to_string(runtime->PlayerData().SurplusBall());
    }
    counter->AddComponent<BallCounter>();
    // What the number counts: the balls left to shoot.
    GameObject* counterIcon = GameObject::Create("BallsLeftIcon", counter);
    counterIcon->transform().SetLocalPosition({-0.62f, 0.02f, 0});
    AddSprite(*counterIcon, "Sprites/UI/BallsLeft", OrderCounter, {0.6f, 0.6f});
    groundPart->shooter = shooterObject;
    groundPart->counter = counter;

    // The aim line starts where the loaded ball sits, on top of the wheel; it wakes once the
    // ground has moved to its place, since it keeps the start it had when it woke.
    GameObject* aimLine = GameObject::Create("DrawLine", ground);
    aimLine->transform().SetLocalPosition({0, ShooterHeight + ShooterRadius, 0});
    aimLine->SetActive(false);
    aimLine->AddComponent<DrawLine>();
    aimLine->AddComponent<KeyAim>();
    ground->AddComponent<ActivateOnMapLoaded>()->target = aimLine;

    // The owl stands on the ground beside the launcher and cheers the play on.
    if (GameObject* owl = GameObject::Instantiate("Prefabs/Role", {}, 0, &ground->transform())) {
        owl->transform().SetLocalPosition({1.95f, 0.02f, 0});
    }

    // The heads-up display and its pages, over the play field.
    GameObject::Instantiate(Hud::TemplatePath);

    // The first levels show how to play them, once.
    const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    if (!GestureHint::Shown(level))
        GameObject::Create("GestureHint")->AddComponent<GestureHint>()->level = level;

    // The developer overlay, when asked for (--debug-overlay, F3).
    GameObject::Create("DebugOverlay")->AddComponent<DebugOverlaySwitch>();

    gameMap->ground = ground;
    gameMap->leftBorder = MakeSideBorder(NameLeftBorder, "Sprites/Field/BorderLeft", -5);
    gameMap->rightBorder = MakeSideBorder(NameRightBorder, "Sprites/Field/BorderRight", 5);
    if (milestone) {
        for (GameObject* side : {gameMap->leftBorder.Get(), gameMap->rightBorder.Get()})
            side->GetComponent<SpriteRenderer>()->color = gold;
    }
}

void Register() {
    SceneManager::RegisterScene(Constant::SceneGame, Build);
}

}  // namespace GameScene
