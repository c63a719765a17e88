#pragma once
// The state of the one level being played: its records, the slot grid and play region, the
// player's score and ball budget, the goal counter, the level's state and the launcher's ball.
// Made by GameLogic::CreateLevelRuntime each time the game scene is loaded.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/core/BoosterType.h"
#include "game/core/DisplayData.h"
#include "game/core/Dummy.h"
#include "game/core/GameState.h"
#include "game/core/LevelData.h"
#include "game/core/MapRegionData.h"
#include "game/core/PlayerData.h"
#include "game/core/Target.h"

class Ball;

class LevelRuntime {
public:
    // Keeps the two records, starts the budget at the level's limit and makes the goal
    // counter. The slot grid is built afterwards by CreateLogicDummy.
    LevelRuntime(std::shared_ptr<const LevelData> structData,
                 std::shared_ptr<const DisplayData> displayData);
    LevelRuntime(const LevelRuntime&) = delete;
    LevelRuntime& operator=(const LevelRuntime&) = delete;

    // The ball loaded in the launcher, fired next.
    const Ref<Ball>& ShootBall() const { return shootBall; }
    void SetShootBall(Ref<Ball> ball) { shootBall = std::move(ball); }
    const LevelData& StructData() const { return *structData; }
    const ::DisplayData& DisplayData() const { return *displayData; }
    // The goal counter; nullptr when the level has a goal without one.
    ::Target* Target() const { return target.get(); }
    GameState State() const { return gameStatus; }
    ::PlayerData& PlayerData() { return playerData; }
    const ::PlayerData& PlayerData() const { return playerData; }
    MapRegionData& MapRegion() { return mapRegion; }
    const MapRegionData& MapRegion() const { return mapRegion; }
    ItemColor ReadyBallColor() const { return readyBallColor; }

    // Grid: 50 rows from the top, 10 slots in even rows and 9 in odd rows, in map order.
    void CreateLogicDummy();
    // The slot at (row, col); nullptr outside the grid.
    Dummy* GetSquare(int row, int col) const;
    // The slots of row 0, in column order.
    std::vector<Dummy*> GetFristRow() const;
    const std::vector<std::unique_ptr<Dummy>>& Squares() const { return squares; }

    void CreateTarget();
    // Pets of the level: Target kinds over every map entry.
    int GetPetCount() const;
    // Playable colours of the authored map, each once, in order of first appearance.
    std::vector<ItemColor> GetUseableColor() const;
    // A random usable colour; NONE when there is none.
    ItemColor RandomBallColor() const;
    void SetReadyBallColor(ItemColor color) { readyBallColor = color; }
    // The colour of the next ball dealt to the launcher; NONE when the budget is used up or no
    // colour other than the ready ball's is usable.
    ItemColor PopupColor();
    // Changes the state, logs it and announces OnStateChange; a switch to the current state
    // does nothing.
    void SwitchState(GameState value);
    // Stars earned so far.
    int GetStar() const;
    // Gold earned by winning: the smaller of what the play earned and a twentieth of the top
    // star threshold.
    int GetRewardGold() const;

    // How often a booster has been used in this attempt.
    int BoostersUsed(BoosterType type) const { return boostersUsed[static_cast<size_t>(type)]; }
    // The boosters this attempt took, as BoosterBit flags; 0 for none.
    int BoosterMask() const;
    // Counts one use of a booster in this attempt.
    void RecordBooster(BoosterType type) { ++boostersUsed[static_cast<size_t>(type)]; }

private:
    Ref<Ball> shootBall;
    std::shared_ptr<const LevelData> structData;
    std::shared_ptr<const ::DisplayData> displayData;
    ItemColor readyBallColor = ItemColor::NONE;
    std::unique_ptr<::Target> target;
    GameState gameStatus = GameState::Loading;
    ::PlayerData playerData;
    std::vector<std::unique_ptr<Dummy>> squares;
    MapRegionData mapRegion;
    // The colours a level deals come from a stream of their own, seeded from the engine's when
    // the level is made: the same seed deals the same balls whatever else draws numbers.
    mutable RandomStream colorDraws;
    std::array<int, kBoosterTypes.size()> boostersUsed{};
};
