/*
 * Puts a headless engine into a known state for ad tests and records what the game reports back.
 * Construction resets analytics, syncs the game clock and subscribes to reward and popup events,
 * which collect in two lists the tests compare. A test sets its network overrides first, then
 * makes the manager, then a button whose activation starts the loads.
 */
#pragma once
// An ad manager with both networks on a headless engine, and rewarded buttons made on demand:
// the stage of the ad tests.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsLoader.h"
#include "game/ads/AdsManager.h"
#include "game/buttons/DelayClick.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "services/ads/AdStage.h"
#include "services/analytics/Analytics.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

namespace adsfix {

class AdsTest : public EngineTest {
protected:
    AdsTest() {
        Analytics::Reset();
        GameLogic::TimeData().SyncTime(TimeSync::DeviceTime());
        GameLogic::LanguageData().descriptionDict[LanguageType::LoadErrorDescription] =
            "No video right now";
        finished_ = EngineProxy::OnRewardedFinish.Subscribe(
            [this](PlacementType t) { grants.push_back(t); });
        messages_ = EngineProxy::OnPopupMessage.Subscribe(
            [this](const std::string& m) { messages.push_back(m); });
    }
    ~AdsTest() override {
        // Overrides are static state, so one left behind would reach the next test.
        Settings::ResetForTests();
        Analytics::Reset();
    }

    // The manager on a persistent object, as start-up makes it.
    AdsManager& MakeManager() {
        GameObject* host = GameObject::Create("GameImmortal");
        GameObject::DontDestroyOnLoad(host);
        manager = host->AddComponent<AdsManager>();
        Runner().RunFrames(1);
        return *manager;
    }

    // A rewarded button of the placement; its appearance starts the loads.
    AdsLoader& MakeButton(PlacementType type) {
        GameObject* button = GameObject::Create("VideoBtn");
        // Kept inactive while it is built, so the loader's placement and the zero click delay are
        // set before activation.
        button->SetActive(false);
        button->AddComponent<Button>();
        auto* click = button->AddComponent<DelayClick>();
        click->delayTime = 0;
        auto* loader = button->AddComponent<AdsLoader>();
        loader->type = type;
        button->SetActive(true);
        return *loader;
    }

    // Fails the other network: "SlotAds" sets VideoAds.Failure. Overrides add up, so calling it
    // for both names without a settings reset leaves neither network working.
    static void OnlyNetwork(const char* network) {
        const std::string other = std::string(network) == "VideoAds" ? "SlotAds" : "VideoAds";
        Settings::Override(other + ".Failure", "no-network");
    }

    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : Analytics::Pending())
            n += e.name == name;
        return n;
    }

    // Null until MakeManager runs; a later call points it at the newer manager.
    AdsManager* manager = nullptr;
    std::vector<PlacementType> grants;
    std::vector<std::string> messages;

private:
    // Declared after the lists their callbacks fill, so these are destroyed first.
    Connection finished_;
    Connection messages_;
};

}  // namespace adsfix
