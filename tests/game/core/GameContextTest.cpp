/*
 * Checks that game-wide state belongs to the current GameContext. One test dirties a context, lets
 * it end and expects a new one to start from defaults; the other nests a context and expects the
 * outer one's values back once the inner is gone. Both rely on block scope to end a context at a
 * set point.
 */
#include "game/core/GameContext.h"

#include <gtest/gtest.h>

#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/switching/MusicHold.h"
#include "tests/testkit/TestKit.h"

namespace {

// Each test's contexts sit inside the one its fixture made.
class GameContextTest : public EngineTest {};

// Leaves behind what a played run leaves: the lock held, start-up done, a listener, changed
// tunables, the music held.
void Dirty(Connection& listener) {
    GameLogic::SetOperationLock(true);
    GameLogic::SetLunachGame(true);
    listener = EngineProxy::OnStateChange.Subscribe([] {});
    GameLogic::ResetConfig({{"BallScore", 99}});
    MusicHold::Take();
}

TEST_F(GameContextTest, AFreshContextKeepsNothingOfTheRunBefore) {
    // Read from a separate default ConfigData, so the test follows the default if it changes.
    const int defaultScore = ConfigData().BallScore();
    // Declared outside the block, so the handle outlives the first context.
    Connection listener;
    {
        GameContext first;
        Dirty(listener);
        ASSERT_EQ(GameLogic::ConfigData().BallScore(), 99);
    }
    GameContext second;
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_FALSE(GameLogic::isLunachGame());
    EXPECT_EQ(EngineProxy::OnStateChange.Count(), 0u);
    EXPECT_EQ(GameLogic::ConfigData().BallScore(), defaultScore);
    EXPECT_FALSE(MusicHold::IsHeld());
    EXPECT_EQ(GameLogic::LevelRuntime(), nullptr);
}

TEST_F(GameContextTest, AnInnerContextLeavesTheOuterOneAsItWas) {
    GameContext outer;
    GameLogic::SetOperationLock(true);
    GameLogic::ResetConfig({{"BallScore", 7}});
    {
        GameContext inner;
        Connection listener;
        Dirty(listener);
        EXPECT_EQ(&GameContext::Current(), &inner);
    }
    EXPECT_EQ(&GameContext::Current(), &outer);
    // The outer context took the lock once; the inner one's lock must not be added to it.
    EXPECT_EQ(GameLogic::LockCount(), 1);
    EXPECT_FALSE(GameLogic::isLunachGame());
    EXPECT_EQ(GameLogic::ConfigData().BallScore(), 7);
    EXPECT_EQ(EngineProxy::OnStateChange.Count(), 0u);
}

}  // namespace
