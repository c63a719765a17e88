// Lookups by type remember per component class whether it is the type asked for; what one class
// taught must never answer for another.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
class Handler {
public:
    virtual ~Handler() = default;
    virtual int Answer() const = 0;
};
class HandlingDerived : public Derived, public Handler {
public:
    int Answer() const override { return 42; }
};

using LookupTest = EngineTest;

TEST_F(LookupTest, EachClassAnswersForItselfWhicheverWasAskedFirst) {
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Other>();
    Base* base = plain->AddComponent<Base>();
    GameObject* rich = GameObject::Create("rich");
    rich->AddComponent<Other>();
    HandlingDerived* handling = rich->AddComponent<HandlingDerived>();
    Derived* derived = rich->AddComponent<Derived>();

    // Asked twice each, so that the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(plain->GetComponent<Base>(), base);
        EXPECT_EQ(plain->GetComponent<Derived>(), nullptr);
        EXPECT_EQ(plain->GetComponent<Handler>(), nullptr);
        EXPECT_EQ(rich->GetComponent<Base>(), handling);
        EXPECT_EQ(rich->GetComponent<Derived>(), handling);
        ASSERT_EQ(rich->GetComponent<Handler>(), static_cast<Handler*>(handling));
        EXPECT_EQ(rich->GetComponent<Handler>()->Answer(), 42);
        EXPECT_EQ(rich->GetComponents<Derived>(), (std::vector<Derived*>{handling, derived}));
        EXPECT_EQ(rich->GetComponents<Component>().size(), 3u);
    }
}

TEST_F(LookupTest, ADestroyedComponentIsNotFoundAgain) {
    GameObject* o = GameObject::Create("o");
    Base* first = o->AddComponent<Base>();
    Base* second = o->AddComponent<Base>();
    EXPECT_EQ(o->GetComponent<Base>(), first);
    GameObject::Destroy(first);
    Runner().RunFrames(1);
    EXPECT_EQ(o->GetComponent<Base>(), second);
    EXPECT_EQ(o->GetComponentInParent<Base>(), second);
}

}  // namespace
