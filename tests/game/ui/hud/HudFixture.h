#pragma once
// A level made current in code, and a record of the sounds the display asks for: the stage of
// the heads-up display's tests.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/language/LanguageData.h"
#include "game/ui/hud/HudTemplates.h"
#include "tests/game/core/CoreFixtures.h"
#include "tests/testkit/TestKit.h"

namespace hudfix {

class HudTest : public EngineTest {
protected:
    HudTest() {
        sounds_ = EngineProxy::OnPlaySound.Subscribe([this](SoundType type, int) {
            sounds.push_back({type, Time::GameTime() - soundClock_});
        });
    }

    // A level with `pets` pets, the given star thresholds and ball budget, made current.
    LevelRuntime& StartLevel(std::vector<int32_t> stars = {1000, 2000, 3000}, int pets = 3,
                             int limit = 30) {
        std::vector<int> row(static_cast<size_t>(pets), corefix::kRedPet);
        row.push_back(corefix::kRed);
        auto level = corefix::Level({row}, limit);
        level->starScore = std::move(stars);
        GameLogic::CreateLevelRuntime(level, corefix::Catalogue());
        return *GameLogic::LevelRuntime();
    }
    LevelRuntime& Runtime() { return *GameLogic::LevelRuntime(); }

    // Sound times count from here.
    void StartSoundClock() { soundClock_ = Time::GameTime(); }
    std::vector<SoundType> SoundTypes() const {
        std::vector<SoundType> types;
        for (const auto& s : sounds)
            types.push_back(s.first);
        return types;
    }

    std::vector<std::pair<SoundType, float>> sounds;

private:
    float soundClock_ = 0;
    Connection sounds_;
};

// The whole display made from its template, as the game scene makes it.
class HudOnScreenTest : public HudTest {
protected:
    GameObject& MakeHud() {
        GameLogic::LanguageData().SwitchLanguage("en");
        RegisterHudTemplates();
        hud = GameObject::Instantiate(Hud::TemplatePath);
        EXPECT_NE(hud, nullptr);
        Runner().RunFrames(1);
        return *hud;
    }
    GameObject& Below(GameObject& root, const char* name) {
        GameObject* o = Hud::FindBelow(root, name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    GameObject* hud = nullptr;
};

}  // namespace hudfix
