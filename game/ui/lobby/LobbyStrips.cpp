#include "game/ui/lobby/LobbyStrips.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/widgets/TimeText.h"

const Color LifeStrip::HeldTint(0.8078431f, 0.0117647f, 0.0588235f, 1);

void LifeStrip::Start() {
    LifeChangeCallback();
}

void LifeStrip::OnEnable() {
    EngineProxy::OnLifeChange.Add(this, &LifeStrip::LifeChangeCallback);
}

void LifeStrip::OnDisable() {
    EngineProxy::OnLifeChange.Remove(this, &LifeStrip::LifeChangeCallback);
}

void LifeStrip::LifeChangeCallback() {
    const int life = GameLogic::PersistData().Life();
    // Hearts fill from the front: with 3 lives and 5 hearts, indexes 0 to 2 get HeldTint and 3 and
    // 4 turn white. Looping over the hearts rather than the lives keeps a larger life count within
    // the list.
    for (int i = 0; i < static_cast<int>(lifeHeartList.size()); ++i)
        lifeHeartList[i]->color = i < life ? HeldTint : Color::White();
}

void GoldStrip::Start() {
    GoldChangeCallback();
}

void GoldStrip::OnEnable() {
    EngineProxy::OnGoldChange.Add(this, &GoldStrip::GoldChangeCallback);
}

void GoldStrip::OnDisable() {
    EngineProxy::OnGoldChange.Remove(this, &GoldStrip::GoldChangeCallback);
}

void GoldStrip::GoldChangeCallback() {
    if (goldNumTxt) goldNumTxt->text = std::to_string(GameLogic::PersistData().Gold());
}

void NextLifeTimer::Start() {
    ShowLastTime();
}

void NextLifeTimer::OnEnable() {
    // A refill or a spent life shows at once, not at the next tick.
    EngineProxy::OnLifeChange.Add(this, &NextLifeTimer::ShowLastTime);
}

void NextLifeTimer::OnDisable() {
    EngineProxy::OnLifeChange.Remove(this, &NextLifeTimer::ShowLastTime);
}

void NextLifeTimer::Update() {
    dtTime += Time::DeltaTime();
    if (dtTime < 1) return;
    // Subtracting 1 instead of clearing keeps the remainder, so ticks don't drift: 1.02 carries
    // 0.02 into the next second. After a long frame the surplus is worked off by one redraw per
    // frame.
    dtTime -= 1;
    ShowLastTime();
}

void NextLifeTimer::ShowLastTime() {
    // Until start-up has set the clock it reads 1900, and the time left would come out as
    // decades: the clock shows from the first tick after the time is known.
    const bool timeKnown = GameLogic::TimeData().baseTime != 0;
    const bool waiting = timeKnown && !GameLogic::PersistData().IsFullLife();
    if (clock) clock->SetActive(waiting);
    if (waiting && timeTxt) timeTxt->text = TimeText::Countdown(GameLogic::GetFillLifeLastTime());
}
