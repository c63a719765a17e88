#include "game/ads/AdsManager.h"

#include "engine/platform/Application.h"

bool AdsManager::HaveUsableAdapter() {
    return instance != nullptr &&
           Application::InternetReachability() != NetworkReachability::NotReachable;
}

AdsManager* AdsManager::Instance() {
    return instance;
}

void AdsManager::Awake() {
    // The first manager stays the live one; a second one (a duplicate persistent object) is idle.
    if (!instance) instance = this;
}

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
