#pragma once
// A game scene on a headless engine with a level built in code: the board tests' stage.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "game/CompositionRoot.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/DisplayData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"
#include "game/scenes/GameScene.h"
#include "game/ui/hud/HudTemplates.h"
#include "tests/testkit/TestKit.h"

namespace boardfix {

// Catalogue indices of the authored display catalogue.
constexpr int kRed = 0, kYellow = 1, kGreen = 2, kBlue = 3;
constexpr int kRedPet = 6, kYellowPet = 7, kGreenPet = 8, kBluePet = 9;

// A level whose first rows hold `rows` (each row's values from column 0).
inline std::shared_ptr<LevelData> Level(const std::vector<std::vector<int>>& rows, int limit = 30,
                                        std::vector<ItemColor> fixed = {}) {
    auto level = std::make_shared<LevelData>();
    level->limitCount = static_cast<uint8_t>(limit);
    level->fixedColor = std::move(fixed);
    level->starScore = {10, 20, 30};
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            level->SetMapData(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
        }
    }
    level->SetPath("Level/1");
    return level;
}

// `count` full rows of plain balls in stripes of two colours, so that no group forms by itself.
inline std::vector<std::vector<int>> StripedRows(int count) {
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < count; ++r) {
        rows.push_back(std::vector<int>(LevelData::GetMaxCol(r), r % 2 == 0 ? kYellow : kGreen));
    }
    return rows;
}

class BoardTest : public EngineTest {
protected:
    BoardTest() {
        RegisterGameContent();
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 1);
        stateConn_ = EngineProxy::OnStateChange.Subscribe([this] {
            if (const LevelRuntime* r = GameLogic::LevelRuntime())
                states_seen.push_back(r->State());
        });
        pageConn_ = EngineProxy::OnShowUI.Subscribe(
            [this](const std::string& name) { pages.push_back(name); });
    }
    ~BoardTest() override { Screen::ResetToDefaults(); }

    // Makes the level current and loads the game scene; the board is built as the scene wakes.
    void StartLevel(std::shared_ptr<LevelData> level) {
        auto display = AssetStore::Instance().Load<DisplayData>("Display");
        ASSERT_TRUE(display);
        GameLogic::CreateLevelRuntime(std::move(level), display);
        SceneManager::LoadScene(Constant::SceneGame);
        ASSERT_TRUE(Runner().RunUntil(
            [] { return SceneManager::ActiveScene().Name() == Constant::SceneGame; }, 1));
    }

    LevelRuntime& Runtime() { return *GameLogic::LevelRuntime(); }
    GameState State() { return Runtime().State(); }
    bool RunUntilState(GameState s, double seconds = 10) {
        return Runner().RunUntil([&] { return State() == s; }, seconds);
    }
    int FixedBalls() {
        return static_cast<int>(GameObject::FindGameObjectsWithTag(Constant::TagFixedBall).size());
    }
    float CameraY() { return Camera::main()->transform().Position().y; }
    float S() { return Camera::main()->orthographicSize; }
    GameObject& Find(const char* name) {
        GameObject* o = GameObject::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Shown(const std::string& page) const {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    std::vector<GameState> states_seen;
    std::vector<std::string> pages;

private:
    Connection stateConn_;
    Connection pageConn_;
};

}  // namespace boardfix
