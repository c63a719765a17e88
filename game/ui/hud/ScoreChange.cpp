/*
 * Animates the shown score towards the real one and lights star markers on the way. Start sizes
 * the bar and spreads the markers from the level's data, and a score event then launches a
 * per-frame task that raises showScoreNum and redraws from it. The flag isChangeing ties the event
 * handler, the task and OnDisable together, so that one count-up runs at a time.
 */
#include "game/ui/hud/ScoreChange.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/ui/hud/StepCtrl.h"

Text* ScoreChange::Label() const {
    return GetComponent<Text>();
}

void ScoreChange::OnEnable() {
    EngineProxy::OnScoreChange.Add(this, &ScoreChange::ScoreChangeCallback);
}

void ScoreChange::OnDisable() {
    EngineProxy::OnScoreChange.Remove(this, &ScoreChange::ScoreChangeCallback);
    // Deactivation ends the count-up task; without this the flag would stay up and no later
    // score change could start a new one.
    countUp_.Stop();
    isChangeing = false;
}

void ScoreChange::Start() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    const LevelData& data = runtime->StructData();
    const int highest = data.HighestScore();
    showScoreNum = 0;
    if (Text* label = Label()) label->SetText(fmt::format("{0}/{1}", 0, highest));
    if (Slider* bar = progressSld.Get()) {
        bar->SetMinValue(0);
        bar->SetMaxValue(static_cast<float>(highest));
        bar->SetValue(0);
    }
    // The shorter list sets the limit, so a level with more thresholds than markers, or fewer,
    // stays within both.
    const size_t count = std::min(data.starScore.size(), starList.size());
    for (size_t i = 0; i < count; ++i) {
        GameObject* marker = starList[i].Get();
        if (!marker) continue;
        // A level whose top threshold is 0 is reached at once: its markers stand at the end.
        const float share =
            highest > 0 ? static_cast<float>(data.starScore[i]) / static_cast<float>(highest) : 1;
        // The row is centred on the bar, hence the half: a threshold of 500 with a top of 2000
        // gives a share of 0.25 and x = -70.
        marker->transform().SetLocalPosition({(share - 0.5f) * MarkerSpan, 0, 0});
        if (auto* step = marker->GetComponent<StepCtrl>()) step->HideStar();
    }
}

void ScoreChange::ScoreChangeCallback() {
    // A score change during a count-up needs no task of its own, because the running loop reads
    // the live score again on its next pass.
    if (isChangeing) return;
    isChangeing = true;
    countUp_ = StartTask(ChangeCurrent());
}

Task ScoreChange::ChangeCurrent() {
    while (true) {
        const LevelRuntime* runtime = GameLogic::LevelRuntime();
        const int gap = runtime ? runtime->PlayerData().Score() - showScoreNum : 0;
        // A missing level runtime counts as no gap, so the task also ends when the level goes
        // away.
        if (gap <= 0) break;
        // Integer division would give 0 for gaps below 10 and the loop would never finish, so a
        // gap of 10 or less closes in one step. A gap of 95 adds 9, the next one of 86 adds 8.
        showScoreNum += gap > 10 ? gap / 10 : gap;
        ShowScoreValue();
        co_await WaitForEndOfFrame();
    }
    isChangeing = false;
}

void ScoreChange::ShowScoreValue() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    const LevelData& data = runtime->StructData();
    if (Text* label = Label())
        label->SetText(fmt::format("{0}/{1}", showScoreNum, data.HighestScore()));
    if (Slider* bar = progressSld.Get()) bar->SetValue(static_cast<float>(showScoreNum));
    const int stars = data.GetStar(showScoreNum);
    // Stars are judged by the shown score, not the real one, so a marker lights when the bar gets
    // there, and the same count doesn't light it again.
    if (stars <= showStarNum) return;
    showStarNum = stars;
    if (starList.empty()) return;
    const int last = static_cast<int>(starList.size()) - 1;
    // Star counts start at 1 and indexes at 0; a count beyond the list falls on the last marker.
    GameObject* marker = starList[static_cast<size_t>(std::clamp(stars - 1, 0, last))].Get();
    if (!marker) return;
    if (auto* step = marker->GetComponent<StepCtrl>()) step->ShowStar();
}
