#pragma once
// A small play field for ball-play tests: a catalogue of every kind, a level runtime, a camera,
// the board with its top border and "Meshes", the two side borders, and helpers that place grid
// balls on slots, load a ball in the shooting place and fire it with injected mouse input.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/Constant.h"
#include "game/core/DisplayData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"
#include "tests/testkit/TestKit.h"

// Catalogue indices of the fixture's kinds.
enum Kind {
    Red = 0,
    Yellow = 1,
    Green = 2,
    Blue = 3,
    Violet = 4,
    Orange = 5,
    RedPet = 6,
    RedChange = 7,   // turns into BlueChange
    BlueChange = 8,  // turns into Red
    RandomKind = 9,
    DevourKind = 10,
    DestoryKind = 11,
    AnyKind = 12,
    NoneKind = 13,
    BluePet = 14,
    BrokenChange = 15,  // its next index is outside the catalogue
};

struct SoundEvent {
    SoundType type;
    int index;
    double time;
};

class PlayTest : public EngineTest {
protected:
    PlayTest() {
        RegisterPlayTemplates();
        display = MakeDisplay();

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, -5, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 7.7f;

        board = GameObject::Create("Board");
        GameObject* top = GameObject::Create(Constant::NameTopBorder, board);
        top->SetLayer(LayerMask::Border);
        auto* topBox = top->AddComponent<BoxCollider2D>();
        topBox->SetSize({12, 2});
        topBox->SetOffset({0, 1});
        meshes = GameObject::Create(Constant::NameMeshes, board);
        MakeBorder("LeftBorder", -5);
        MakeBorder("RightBorder", 5);

        sounds_ = EngineProxy::OnPlaySound.Subscribe([this](SoundType type, int index) {
            sounds.push_back({type, index, Time::GameTime()});
        });
        states_ = EngineProxy::OnStateChange.Subscribe([this] {
            if (LevelRuntime* level = GameLogic::LevelRuntime()) states.push_back(level->State());
        });
    }

    static std::shared_ptr<DisplayData> MakeDisplay() {
        auto d = std::make_shared<DisplayData>();
        auto item = [&](const char* sprite, ItemColor color, ItemTypes type, int next = 0) {
            d->Items.push_back({sprite, "", color, type, next});
        };
        const char* names[] = {"RED", "YELLOW", "GREEN", "BLUE", "VIOLET", "ORANGE"};
        for (int c = 1; c <= 6; ++c) {
            item((std::string("Sprites/Ball/") + names[c - 1]).c_str(), ItemColor(c),
                 ItemTypes::Simple);
        }
        item("Sprites/Pet/RED", ItemColor::RED, ItemTypes::Target);
        item("Sprites/Change/RED", ItemColor::RED, ItemTypes::Change, BlueChange);
        item("Sprites/Change/BLUE", ItemColor::BLUE, ItemTypes::Change, Red);
        item("Sprites/Ball/Random", ItemColor::NONE, ItemTypes::Random);
        item("Sprites/Ball/Devour", ItemColor::NONE, ItemTypes::Devour);
        item("Sprites/Ball/Destory", ItemColor::NONE, ItemTypes::Destory);
        item("Sprites/Ball/ANY", ItemColor::ANY, ItemTypes::Simple);
        item("Sprites/Ball/NONE", ItemColor::NONE, ItemTypes::Simple);
        item("Sprites/Pet/BLUE", ItemColor::BLUE, ItemTypes::Target);
        item("Sprites/Change/GREEN", ItemColor::GREEN, ItemTypes::Change, 99);
        for (int c = -1; c <= 6; ++c) {
            d->ColorInfos.push_back({ItemColor(c), Color(0.1f * (c + 2), 0.5f, 0.5f, 1)});
        }
        d->DestoryEffect = "Prefabs/DestoryEffect";
        d->FallEffect = "Prefabs/FallEffect";
        d->PowerEffect = "Prefabs/PowerEffect";
        d->BallPrefab = "Prefabs/Ball";
        d->ScorePopup = "Prefabs/ScorePopup";
        d->BatPrefab = "Prefabs/BatPrefab";
        return d;
    }

    // A level of `limit` balls whose authored map holds the given kinds (they decide the usable
    // colours and the pet count); the board itself is placed by the test.
    LevelRuntime& MakeLevel(int limit = 30, std::vector<ItemColor> fixedColor = {},
                            std::vector<int> mapKinds = {Red, Blue}) {
        auto data = std::make_shared<LevelData>();
        data->limitCount = static_cast<uint8_t>(limit);
        data->fixedColor = std::move(fixedColor);
        for (size_t i = 0; i < mapKinds.size(); ++i)
            data->map[i] = mapKinds[i];
        GameLogic::CreateLevelRuntime(data, display);
        return *GameLogic::LevelRuntime();
    }
    LevelRuntime& Level() { return *GameLogic::LevelRuntime(); }

    // A grid ball of a kind in slot (row, col), as the board builder makes one.
    Ball* Place(int row, int col, int kind) {
        Dummy* slot = Level().GetSquare(row, col);
        GameObject* o = GameObject::Instantiate(display->BallPrefab, slot->GetBallPosition(), 0,
                                                &board->transform());
        Ball* ball = o->GetComponent<Ball>();
        ball->SetupBall(false, display->GetItemKind(kind));
        ball->TakeSlot(*slot);
        return ball;
    }

    // A ball in the shooting place at `at`, the level ready to play.
    Ball* Load(int kind, Vector3 at = {0, -9, 0}) {
        GameObject* o = GameObject::Instantiate(display->BallPrefab, at, 0);
        Ball* ball = o->GetComponent<Ball>();
        ball->SetupBall(true, display->GetItemKind(kind));
        ball->BecomeShoot();
        Level().SetShootBall(ball);
        Level().SwitchState(GameState::Playing);
        return ball;
    }

    Vector3 ToScreen(Vector2 world) const { return camera->WorldToScreenPoint(world); }

    // Presses and releases the primary button at a world point, as the player does.
    void Click(Vector2 world) {
        Input::QueueMouseMove(ToScreen(world).XY());
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }

    // Runs frames until the physics clock has made `steps` more steps.
    void StepPhysics(int steps = 1) {
        const float until = Time::FixedTime() + steps * Time::FixedDeltaTime() - 1e-4f;
        Runner().RunUntil([&] { return Time::FixedTime() >= until; }, 1);
    }

    bool RunUntilState(GameState state, double seconds = 5) {
        return Runner().RunUntil([&] { return Level().State() == state; }, seconds);
    }

    static bool Gone(const Ref<Ball>& ball) {
        return !ball || ball->gameObject().IsDestroyRequested();
    }

    std::vector<SoundEvent> SoundsOf(SoundType type) const {
        std::vector<SoundEvent> out;
        for (const SoundEvent& s : sounds) {
            if (s.type == type) out.push_back(s);
        }
        return out;
    }

    std::shared_ptr<DisplayData> display;
    Camera* camera = nullptr;
    GameObject* board = nullptr;
    GameObject* meshes = nullptr;
    std::vector<SoundEvent> sounds;
    std::vector<GameState> states;

private:
    void MakeBorder(const char* name, float x) {
        GameObject* border = GameObject::Create(name);
        border->SetLayer(LayerMask::Border);
        border->transform().SetPosition({x, -6, 0});
        auto* box = border->AddComponent<BoxCollider2D>();
        box->SetSize({2, 16});
        box->SetSharedMaterial(
            std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{"Border", 0, 1}));
    }

    Connection sounds_;
    Connection states_;
};
