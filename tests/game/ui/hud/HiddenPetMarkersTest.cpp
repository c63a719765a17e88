// The tags on the canopy's edge over the pets that hang out of sight above it.

#include "game/ui/hud/HiddenPetMarkers.h"

#include "engine/render/SpriteRenderer.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

class HiddenPetMarkersTest : public BoardTest {
protected:
    HiddenPetMarkers& Markers() { return *Find("HiddenPets").GetComponent<HiddenPetMarkers>(); }
    std::vector<GameObject*> Badges() {
        std::vector<GameObject*> shown;
        for (Transform* child : Find("HiddenPets").transform().Children())
            if (child->gameObject().ActiveSelf()) shown.push_back(&child->gameObject());
        return shown;
    }
    float CanopyLine() { return CameraY() + 0.8f * S(); }
};

TEST_F(HiddenPetMarkersTest, APetAboveTheCanopyGetsABadgeOverItsColumnAndOneInViewNone) {
    // Sixteen rows: the top ones stand far above the screen, the lowest in view.
    auto rows = StripedRows(16);
    rows[0][2] = kRedPet;
    rows[15][4] = kBluePet;
    StartLevel(Level(rows));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
    const Ball* hidden = Runtime().GetSquare(0, 2)->Busy().Get();
    ASSERT_NE(hidden, nullptr);
    ASSERT_GT(hidden->transform().Position().y, CanopyLine());

    EXPECT_EQ(Markers().Shown(), 1);
    const std::vector<GameObject*> badges = Badges();
    ASSERT_EQ(badges.size(), 1u);
    const Vector3 at = badges[0]->transform().Position();
    EXPECT_NEAR(at.x, hidden->transform().Position().x, 1e-3);
    // On the canopy's edge: it hangs at most a third of a ball over the row under the edge, and
    // its point stays in the strip of leaves under the heads-up bar.
    const float half = badges[0]->GetComponent<SpriteRenderer>()->size().y / 2;
    EXPECT_GT(at.y - half, CanopyLine() - 0.84f / 3);
    EXPECT_LT(at.y + half, CanopyLine() + 0.35f);
}

TEST_F(HiddenPetMarkersTest, ABoardThatFitsUnderTheCanopyShowsNoBadge) {
    auto rows = StripedRows(4);
    rows[0][2] = kRedPet;
    StartLevel(Level(rows));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
    EXPECT_EQ(Markers().Shown(), 0);
}

}  // namespace
}  // namespace boardfix
