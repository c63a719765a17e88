/*
 * Start hides the stars before it launches ShowStar, which reads the earned count after the first
 * delay.
 */
#include "game/ui/result/ResultStar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

void ResultStar::Start() {
    for (auto& star : starList)
        if (star) star->SetActive(false);
    StartTask(ShowStar());
}

Task ResultStar::ShowStar() {
    co_await WaitForSeconds(FirstDelay);
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    const int earned = runtime ? runtime->GetStar() : 0;
    // Four earned stars with three images show three.
    const int shown = std::min(earned, static_cast<int>(starList.size()));
    for (int i = 0; i < shown; ++i) {
        // An empty slot shows nothing but still takes its half second.
        if (GameObject* star = starList[static_cast<size_t>(i)].Get()) star->SetActive(true);
        co_await WaitForSeconds(NextDelay);
    }
}
