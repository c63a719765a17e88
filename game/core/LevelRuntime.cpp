// LevelRuntime, and the part of GameLogic that holds the level being played: LevelRuntime,
// LevelRuntimeShared, CreateLevelRuntime, ReliveGame.

#include "game/core/LevelRuntime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"

// The table is indexed by the enumerator's number, so its order has to follow GameState. A value
// past the last name, or a negative one, gives "Unknown" instead of a read outside the array.
const char* GameStateName(GameState state) {
    static constexpr const char* names[] = {"Loading", "Prelude", "Playing", "Blocked", "Result",
                                            "Relive",  "Failure", "Success", "GameOver"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

namespace {

// A runtime always has both records; a missing one is replaced by an empty record so that a
// caller's slip shows as an empty level and an error line rather than a crash.
template <typename T>
std::shared_ptr<const T> OrEmpty(std::shared_ptr<const T> record, const char* what) {
    // CreateLevelRuntime turns a missing record away itself, so this fallback serves a runtime
    // constructed directly.
    if (record) return record;
    Debug::LogError("LevelRuntime made without {0}; using an empty one", what);
    return std::make_shared<const T>();
}

}  // namespace

// Members are initialised in the order the class declares them: structData must stay ahead of
// playerData, which reads limitCount from it. The parameters have been moved from by then, so the
// members are what is read. One draw from the shared stream seeds colorDraws.
LevelRuntime::LevelRuntime(std::shared_ptr<const LevelData> structData_,
                           std::shared_ptr<const ::DisplayData> displayData_)
    : structData(OrEmpty(std::move(structData_), "a level record")),
      displayData(OrEmpty(std::move(displayData_), "a display catalogue")),
      playerData(structData->limitCount),
      colorDraws(Random::Stream().Bits()) {
    CreateTarget();
}

// Rebuilding destroys the old slots, so pointers obtained earlier from GetSquare, GetFristRow or
// Squares must not be kept across this call.
void LevelRuntime::CreateLogicDummy() {
    squares.clear();
    // The index of the row after the last equals the number of slots: 25 rows of 10 and 25 of 9
    // make 475.
    squares.reserve(LevelData::MapIndex(LevelData::MaxRow, 0));
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            squares.push_back(std::make_unique<Dummy>(row, col, this));
        }
    }
    // A second pass, because a slot's neighbours may come later in the vector; linking inside the
    // first loop would miss them.
    for (auto& square : squares)
        square->ConnectNearBalls();
}

Dummy* LevelRuntime::GetSquare(int row, int col) const {
    // The column limit depends on the row. Without it (1, 9), which is no slot, would map to index
    // 10 + 9 = 19, the place of (2, 0).
    if (row < 0 || row >= LevelData::MaxRow || col < 0 || col >= LevelData::GetMaxCol(row)) {
        return nullptr;
    }
    const size_t index = LevelData::MapIndex(row, col);
    // The size check covers a runtime whose grid has not been built yet: it answers nullptr.
    return index < squares.size() ? squares[index].get() : nullptr;
}

std::vector<Dummy*> LevelRuntime::GetFristRow() const {
    std::vector<Dummy*> row;
    // Row 0 fills the start of the vector, so its slots are the first GetMaxCol(0) entries; before
    // the grid exists the result is empty.
    for (size_t i = 0; i < squares.size() && i < size_t(LevelData::GetMaxCol(0)); ++i) {
        row.push_back(squares[i].get());
    }
    return row;
}

void LevelRuntime::CreateTarget() {
    if (structData->target == TargetType::RescuePets) {
        target = std::make_unique<::Target>(TargetType::RescuePets, GetPetCount());
    } else {
        // Other goals have no counter, so callers of Target() must be ready for nullptr.
        target.reset();
    }
}

int LevelRuntime::GetPetCount() const {
    int pets = 0;
    for (int32_t v : structData->map) {
        // Empty cells and values that name no kind hold no pet, whatever the first kind is.
        const ItemKind* kind = displayData->GetItemKind(v);
        if (kind && kind->itemType == ItemTypes::Target) ++pets;
    }
    return pets;
}

// The order of first appearance matters: the random draws index into this list, so another order
// would deal other colours from the same seed.
std::vector<ItemColor> LevelRuntime::GetUseableColor() const {
    std::vector<ItemColor> colors;
    for (int32_t v : structData->map) {
        const ItemKind* kind = displayData->GetItemKind(v);
        if (!kind || !IsPlayableColor(kind->color)) continue;
        if (std::find(colors.begin(), colors.end(), kind->color) == colors.end()) {
            colors.push_back(kind->color);
        }
    }
    return colors;
}

// Although const, each draw advances colorDraws, and so shifts the colours PopupColor deals
// afterwards. The index must stay below the size, so the upper bound of Range has to be exclusive.
ItemColor LevelRuntime::RandomBallColor() const {
    const auto colors = GetUseableColor();
    if (colors.empty()) return ItemColor::NONE;
    return colors[colorDraws.Range(0, static_cast<int>(colors.size()))];
}

// Deals from the level's fixed list first and at random afterwards. With three fixed colours,
// deals 0, 1 and 2 take them in order, and deal 3 is the first random one.
ItemColor LevelRuntime::PopupColor() {
    const int used = playerData.UsedBall();
    // A spent budget returns before the count is raised, so asking again changes nothing until
    // AddUseableBall extends the limit.
    if (used >= playerData.LimitBall()) return ItemColor::NONE;
    ItemColor color = ItemColor::NONE;
    if (used < static_cast<int>(structData->fixedColor.size())) {
        color = structData->fixedColor[used];
    } else {
        auto colors = GetUseableColor();
        // Leaves out the ready ball's colour so that a random deal never repeats it; fixed colours
        // are not filtered this way.
        std::erase(colors, readyBallColor);
        if (!colors.empty()) color = colors[colorDraws.Range(0, static_cast<int>(colors.size()))];
    }
    // The count is also the index into fixedColor, so it goes up once per deal and after the
    // lookup.
    playerData.AddUsedBall();
    return color;
}

void LevelRuntime::SwitchState(GameState value) {
    if (value == gameStatus) return;
    Debug::Log("{0} SwitchState to:{1}\xEF\xBC\x8CTime {2}", GameStateName(gameStatus),
               GameStateName(value), static_cast<float>(Time::FixedTime()));
    // Stored before the announcement, because listeners read the new value back through State(),
    // as DebugPanel does.
    gameStatus = value;
    EngineProxy::ChangeState();
}

int LevelRuntime::GetStar() const {
    return structData->GetStar(playerData.Score());
}

// A score of 3000 with 2 nice, 1 perfact and 4 balls left earns 30 + 2 + 2 + 4 = 38. A highest
// threshold of 1000 caps it at 50, so 38 is paid; a threshold of 500 caps it at 25. Fractions are
// dropped.
int LevelRuntime::GetRewardGold() const {
    const float earned = playerData.Score() * 0.01f + static_cast<float>(playerData.Nice()) +
                         2.f * static_cast<float>(playerData.Perfact()) +
                         static_cast<float>(playerData.SurplusBall());
    const float cap = structData->HighestScore() * 0.05f;
    return static_cast<int>(std::trunc(std::min(earned, cap)));
}

::LevelRuntime* GameLogic::LevelRuntime() {
    // The pointer does not own the runtime and is valid until the next CreateLevelRuntime; use
    // LevelRuntimeShared to hold on to it longer.
    return GameContext::Current().levelRuntime.get();
}

std::shared_ptr<::LevelRuntime> GameLogic::LevelRuntimeShared() {
    return GameContext::Current().levelRuntime;
}

void GameLogic::CreateLevelRuntime(std::shared_ptr<const LevelData> structData,
                                   std::shared_ptr<const ::DisplayData> displayData) {
    if (!structData || !displayData) {
        Debug::LogError("CreateLevelRuntime Error structData:{0} displayData:{1}",
                        structData ? structData->Path() : std::string(),
                        displayData ? displayData->Path() : std::string());
        // Leaves the current runtime, if there is one, in place.
        return;
    }
    auto& levelRuntime = GameContext::Current().levelRuntime;
    levelRuntime = std::make_shared<::LevelRuntime>(std::move(structData), std::move(displayData));
    // Built after the assignment, so GameLogic::LevelRuntime() already gives the new runtime while
    // the slots are made and linked.
    levelRuntime->CreateLogicDummy();
}

void GameLogic::ReliveGame() {
    ::LevelRuntime* runtime = LevelRuntime();
    if (!runtime) {
        Debug::LogWarning("ReliveGame without a level being played");
        return;
    }
    // The balls are added before the switch, so listeners to the Relive state find the enlarged
    // budget.
    runtime->PlayerData().AddUseableBall(5);
    runtime->SwitchState(GameState::Relive);
    EngineProxy::HideUI("ReliveStrip");
}

int LevelRuntime::BoosterMask() const {
    int mask = 0;
    for (BoosterType type : kBoosterTypes) {
        // Counts collapse to flags: three uses of one booster set the same single bit as one use.
        if (BoostersUsed(type) > 0) mask |= BoosterBit(type);
    }
    return mask;
}
