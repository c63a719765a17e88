// A transform's stamp: whatever sets a placement or a parent renews it, so work worked out from
// a chain of transforms (the physics' placed shapes) can tell that nothing in it has changed.
#include "engine/core/Transform.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

// Builds a three-level chain of transforms, applies one change after another to some link of it,
// and compares a single number taken from the leaf upward before and after. That number must grow
// with each change, wherever in the chain it was made, and must stay put when placements are only
// read.
class TransformStampTest : public EngineTest {};

// One number can stand for the chain only if a new stamp is larger than those already given to
// other transforms. With stamps 5, 9 and 3 from leaf to root the result is 9, so a change to the
// root must give it more than 9 to be seen.
uint64_t LargestUpTheChain(const Transform& t) {
    uint64_t largest = 0;
    for (const Transform* p = &t; p; p = p->Parent())
        largest = std::max(largest, p->Stamp());
    return largest;
}

TEST_F(TransformStampTest, EverySetterRenewsTheStampSeenDownTheChain) {
    GameObject* root = GameObject::Create("Root");
    GameObject* middle = GameObject::Create("Middle", root);
    GameObject* leaf = GameObject::Create("Leaf", middle);
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    // The order matters: once the middle hangs under the other object, moving that object counts
    // as a change to the leaf's chain, and the root no longer belongs to it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"local position",
         [&] {
             middle->transform().SetLocalPosition({1, 2, 0});
         }},
        {"same local position again",
         [&] {
             middle->transform().SetLocalPosition({1, 2, 0});
         }},
        {"local rotation", [&] { root->transform().SetLocalRotation(30); }},
        {"local scale", [&] { middle->transform().SetLocalScale(2); }},
        {"world position",
         [&] {
             leaf->transform().SetPosition({3, 3, 0});
         }},
        {"world rotation", [&] { root->transform().SetRotation(10); }},
        {"new parent", [&] { middle->transform().SetParent(&elsewhere->transform()); }},
        {"moved new parent",
         [&] {
             elsewhere->transform().SetLocalPosition({0, 5, 0});
         }},
        {"no parent", [&] { leaf->transform().SetParent(nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const uint64_t before = LargestUpTheChain(leaf->transform());
        change();
        // After the last change the chain is the leaf alone, so its own stamp must exceed the
        // largest of the chain it left.
        EXPECT_GT(LargestUpTheChain(leaf->transform()), before);
    }
    // Reading changes nothing.
    const uint64_t still = LargestUpTheChain(leaf->transform());
    (void)leaf->transform().Position();
    (void)leaf->transform().LossyScale();
    EXPECT_EQ(LargestUpTheChain(leaf->transform()), still);
}

}  // namespace
