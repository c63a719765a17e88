/*
 * Exercises the static event hub, the operation lock and the keyed value store. Handlers append to
 * a shared list of strings, so one comparison proves who was called, in what order and with what
 * arguments. The hub's events and the registry are global and outlive each test, so every
 * subscription is removed or held by a Connection, and changed registry values are put back.
 * Handlers can be tied to an owner object, added and removed by hand, or held by a Connection that
 * ends with its scope; the two ways differ in what happens during a raise.
 */
#include "game/core/EngineProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/DataCenter.h"
#include "game/core/GameLogic.h"

namespace {

// A stand-in for a component that listens to the hub.
class Listener : public Object {
public:
    // The list is borrowed, not owned, and must outlive the listener's last call. Several
    // listeners can share it, which is how the order between them becomes visible.
    explicit Listener(std::vector<std::string>* calls, std::string name = "L")
        : calls_(calls), name_(std::move(name)) {}
    void StateChangeCallback() { calls_->push_back(name_); }
    // The suffix tells this handler's calls from those of StateChangeCallback on the same
    // listener.
    void OtherCallback() { calls_->push_back(name_ + "-other"); }
    void SceneCallback(const std::string& scene) { calls_->push_back(name_ + ":" + scene); }

    std::vector<std::string>* calls_;
    std::string name_;
};

TEST(EngineProxyTest, RaiseCallsSubscribersInOrderWithArguments) {
    std::vector<std::string> calls;
    Listener a(&calls, "a"), b(&calls, "b");
    EngineProxy::OnSwitchScene.Add(&a, &Listener::SceneCallback);
    EngineProxy::OnSwitchScene.Add(&b, &Listener::SceneCallback);
    EngineProxy::SwichScene("Game");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Game", "b:Game"}));
    // Remove needs the same owner and handler pair that was added; an entry left behind would be
    // seen by later tests using this event.
    EngineProxy::OnSwitchScene.Remove(&a, &Listener::SceneCallback);
    EngineProxy::OnSwitchScene.Remove(&b, &Listener::SceneCallback);
    EXPECT_EQ(EngineProxy::OnSwitchScene.Count(), 0u);
    EngineProxy::ChangeState();  // no subscribers: nothing happens
}

// The entries are a, b, a, a-other. Removing a's handler takes the third, leaving a, b, a-other;
// taking the first instead would give b, a, a-other.
TEST(EngineProxyTest, RemoveTakesTheMostRecentEntryOfTheSameHandlerAndOwner) {
    std::vector<std::string> calls;
    Listener a(&calls, "a"), b(&calls, "b");
    auto& ev = EngineProxy::OnStateChange;
    ev.Add(&a, &Listener::StateChangeCallback);
    ev.Add(&b, &Listener::StateChangeCallback);
    ev.Add(&a, &Listener::StateChangeCallback);
    ev.Add(&a, &Listener::OtherCallback);
    // Another owner's or another handler's entry is left alone.
    ev.Remove(&a, &Listener::StateChangeCallback);
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a-other"}));
    // This takes the remaining entry of a, the one added first, so b now leads the list.
    ev.Remove(&a, &Listener::StateChangeCallback);
    ev.Remove(&a, &Listener::StateChangeCallback);  // none left: no-op
    calls.clear();
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a-other"}));
    ev.Remove(&b, &Listener::StateChangeCallback);
    ev.Remove(&a, &Listener::OtherCallback);
    EXPECT_EQ(ev.Count(), 0u);
}

// Handlers that subscribe or unsubscribe during a raise change the next raise, not this one.
class Mutator : public Object {
public:
    std::vector<std::string>* calls = nullptr;
    Listener* victim = nullptr;
    // Owns the listener subscribed during the raise, which keeps it alive for the following one.
    std::unique_ptr<Listener> added;
    void StateChangeCallback() {
        calls->push_back("m");
        // On the second raise the victim is already gone from the list, so this finds nothing and
        // does no harm.
        EngineProxy::OnStateChange.Remove(victim, &Listener::StateChangeCallback);
        // Adds one listener in total; without the check the second raise would destroy the
        // subscribed listener and put another in its place.
        if (!added) {
            added = std::make_unique<Listener>(calls, "new");
            EngineProxy::OnStateChange.Add(added.get(), &Listener::StateChangeCallback);
        }
    }
};

TEST(EngineProxyTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<std::string> calls;
    Listener victim(&calls, "v");
    Mutator m;
    m.calls = &calls;
    m.victim = &victim;
    // The mutator must come before the victim, so that the removal happens while the victim's call
    // is still pending.
    EngineProxy::OnStateChange.Add(&m, &Mutator::StateChangeCallback);
    EngineProxy::OnStateChange.Add(&victim, &Listener::StateChangeCallback);
    EngineProxy::ChangeState();
    // The victim is still called although it was just removed, and the new listener is not called
    // yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"m", "v"}));
    calls.clear();
    EngineProxy::ChangeState();
    EXPECT_EQ(calls, (std::vector<std::string>{"m", "new"}));
    EngineProxy::OnStateChange.Remove(&m, &Mutator::StateChangeCallback);
    EngineProxy::OnStateChange.Remove(m.added.get(), &Listener::StateChangeCallback);
    EXPECT_EQ(EngineProxy::OnStateChange.Count(), 0u);
}

TEST(EngineProxyTest, DestroyedOwnersAreNeverCalledAndAreDropped) {
    std::vector<std::string> calls;
    auto gone = std::make_unique<Listener>(&calls, "gone");
    Listener kept(&calls, "kept");
    EngineProxy::OnLifeChange.Add(gone.get(), &Listener::StateChangeCallback);
    EngineProxy::OnLifeChange.Add(&kept, &Listener::StateChangeCallback);
    gone.reset();  // forgot to unsubscribe
    EngineProxy::ChangeLife();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
    // Two entries were added; after the raise the dead owner's entry is gone and only the live one
    // counts.
    EXPECT_EQ(EngineProxy::OnLifeChange.Count(), 1u);
    EngineProxy::OnLifeChange.Remove(&kept, &Listener::StateChangeCallback);
}

TEST(EngineProxyTest, ConnectionsUnsubscribeWhenTheyGoAway) {
    std::vector<std::string> calls;
    Listener a(&calls, "a");
    {
        // Both connections live in this block, so leaving it unsubscribes them and the second
        // ChangeGold below adds nothing to the list.
        Connection member = EngineProxy::OnGoldChange.Subscribe(&a, &Listener::StateChangeCallback);
        Connection lambda = EngineProxy::OnGoldChange.Subscribe([&] { calls.push_back("fn"); });
        EngineProxy::ChangeGold();
    }
    EngineProxy::ChangeGold();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "fn"}));
    EXPECT_EQ(EngineProxy::OnGoldChange.Count(), 0u);

    // A connection dropped by an earlier handler of the same raise is not called any more:
    // its captures may already be gone.
    calls.clear();
    // Declared before first so the lambda can capture it, but assigned after first subscribes so
    // that it is called later. Locals are destroyed in reverse, so the capturing handler goes
    // before the variable it refers to.
    Connection second;
    Connection first = EngineProxy::OnGoldChange.Subscribe([&] {
        calls.push_back("first");
        // Takes effect within the running raise, unlike Remove by owner and handler, which leaves
        // the current raise unchanged.
        second.Disconnect();
    });
    second = EngineProxy::OnGoldChange.Subscribe([&] { calls.push_back("second"); });
    EngineProxy::ChangeGold();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// The count runs 0, 0, 1, 2, 1, 0. Listeners hear about the step from 0 to 1 and the step back to
// 0, which makes two changes.
TEST(GameLogicTest, LockCountsLevelsAndAnnouncesOnlyOnAndOff) {
    int changes = 0;
    Connection c = EngineProxy::OnLockChange.Subscribe([&] { ++changes; });
    // The lock is global, so the counts below hold only if it starts out free.
    ASSERT_FALSE(GameLogic::OperationLock());
    GameLogic::SetOperationLock(false);  // at 0: no-op, nothing raised
    EXPECT_EQ(GameLogic::LockCount(), 0);
    EXPECT_EQ(changes, 0);
    GameLogic::SetOperationLock(true);
    GameLogic::SetOperationLock(true);
    GameLogic::SetOperationLock(false);
    EXPECT_TRUE(GameLogic::OperationLock());
    EXPECT_EQ(changes, 1);
    GameLogic::SetOperationLock(false);
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_EQ(changes, 2);
}

TEST(DataCenterTest, StoresValuesByKeyWithEmptyDefaults) {
    DataCenter dc;
    EXPECT_EQ(dc.GetInt(DataCenterType::CurrentLevel), 0);
    EXPECT_EQ(dc.GetObject<std::string>(DataCenterType::CurrentLevel), "");
    dc.SetInt(DataCenterType::CurrentLevel, 7);
    EXPECT_EQ(dc.GetInt(DataCenterType::CurrentLevel), 7);
    // Asking for a type other than the stored one gives that type's empty value, not an error or a
    // conversion.
    EXPECT_EQ(dc.GetObject<std::string>(DataCenterType::CurrentLevel), "");  // not a string
    // A key holds one value whatever its type: storing the string replaces the 7, so GetInt falls
    // back to 0.
    dc.SetObject<std::string>(DataCenterType::CurrentLevel, "x");
    EXPECT_EQ(dc.GetInt(DataCenterType::CurrentLevel), 0);
    // The registry's carrier keeps a value from one caller to the next (lobby to game scene).
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 9);
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 9);
    // Puts the shared carrier back to 0 so that no later test finds level 9.
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 0);
}

}  // namespace
