#include "game/ads/AdsManager.h"

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/ads/SlotAdsAdapter.h"
#include "game/ads/VideoAdsAdapter.h"
#include "game/core/ConfigData.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"
#include "game/shell/switching/MusicHold.h"
#include "services/settings/Settings.h"

namespace {
constexpr float kOfferBudget = 5.0f;
}  // namespace

bool AdsManager::HaveUsableAdapter() {
    return instance != nullptr &&
           Application::InternetReachability() != NetworkReachability::NotReachable;
}

AdsManager* AdsManager::Instance() {
    return instance;
}

void AdsManager::Awake() {
    Debug::Log("AdsManager Awake ...");
    // The first manager stays the live one; a second one (a duplicate persistent object) is idle.
    if (instance) return;
    MusicHold::Reset();
    adAdapter[AdsEngineType::VideoAds] = std::make_unique<VideoAdsAdapter>();
    adAdapter[AdsEngineType::SlotAds] = std::make_unique<SlotAdsAdapter>();
    for (auto& [type, adapter] : adAdapter)
        adapter->Init();
    instance = this;
    StartTask(PlayerOpenGame());
}

void AdsManager::OnEnable() {
    if (instance != this) return;
    sceneLoaded_ = SceneManager::SceneLoaded().Connect(
        [this](Scene& scene) { LoadSceneFinishCallback(scene); });
}

void AdsManager::OnDisable() {
    sceneLoaded_.Disconnect();
}

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::LoadRewarded(PlacementType type) {
    if (!instance) return;
    for (auto& [engine, adapter] : instance->adAdapter)
        adapter->LoadRewarded(type);
}

IAdsAdapter* AdsManager::GetAdsAdapter(AdsEngineType type) {
    if (!instance) return nullptr;
    auto it = instance->adAdapter.find(type);
    return it == instance->adAdapter.end() ? nullptr : it->second.get();
}

IAdsAdapter* AdsManager::RandomReadyAdapter(PlacementType type) {
    struct Candidate {
        IAdsAdapter* adapter;
        int weight;
    };
    std::vector<Candidate> candidates;
    int sum = 0;
    for (const auto& [engine, weight] : GameLogic::ConfigData().AdsWeight()) {
        IAdsAdapter* adapter = GetAdsAdapter(engine);
        if (!adapter || !adapter->RewardedReady(type)) continue;
        // A negative weight from the remote configuration counts as none.
        const int w = std::max(0, weight);
        sum += w;
        candidates.push_back({adapter, w});
    }
    const int r = sum > 0 ? Random::Range(0, sum) : 0;
    int total = 0;
    for (const Candidate& c : candidates) {
        total += c.weight;
        if (r < total) return c.adapter;
    }
    return nullptr;
}

void AdsManager::ShowBanner() {
    auto isShow = std::make_shared<bool>(false);
    for (auto& [engine, adapter] : adAdapter) {
        const char* name = adapter->ClassName();
        adapter->ShowBanner([isShow, name] {
            Debug::Log("ShowBanner Callback IsShow {0}:{1}", name, *isShow ? "True" : "False");
            if (*isShow) return false;
            *isShow = true;
            return true;
        });
    }
}

void AdsManager::HideBanner() {
    for (auto& [engine, adapter] : adAdapter)
        adapter->HideBanner();
}

void AdsManager::ShowInterstitial() {
    auto isShow = std::make_shared<bool>(false);
    for (auto& [engine, adapter] : adAdapter) {
        adapter->ShowInterstitial([isShow] {
            Debug::Log("ShowInterstitial Callback IsShow {0}", *isShow ? "True" : "False");
            if (*isShow) return false;
            *isShow = true;
            return true;
        });
    }
}

void AdsManager::LoadSceneFinishCallback(Scene& scene) {
    if (scene.Name() == Constant::SceneGame) {
        // Only a screen at least twice as tall as wide has room below the launcher.
        if (Screen::width() > 0 && Screen::height() / Screen::width() >= 2) ShowBanner();
        return;
    }
    HideBanner();
    ShowInterstitial();
}

Task AdsManager::PlayerOpenGame() {
    co_await GameLogic::WaitForLaunach();
    // The offer belongs to the lobby: a run that opened a level first makes it when the lobby
    // opens, whose load shows the interstitial already.
    const bool waited = SceneManager::ActiveScene().Name() == Constant::SceneStart;
    if (waited) {
        co_await WaitUntil(
            [] { return SceneManager::ActiveScene().Name() == Constant::SceneLobby; });
        // Without a life the lobby opened to offer lives for the level asked for: that dialog
        // is the player's answer, and the gold offer is not stacked on it (closing the top
        // dialog hides the mask, and the one under it with it).
        if (GameLogic::PersistData().Life() < 1) co_return;
    }
    if (GameLogic::GetGoldRewardLastTime() > 0 || !Settings::GetBool("Ads.StartupOffer", true)) {
        if (!waited) ShowInterstitial();
        co_return;
    }
    float budget = kOfferBudget;
    while (true) {
        if (HaveUsableAdapter()) {
            EngineProxy::OpenDialog(DialogType::RewardGold);
            co_return;
        }
        co_await WaitForNextFrame();
        budget -= Time::DeltaTime();
        if (budget <= 0) co_return;
    }
}
