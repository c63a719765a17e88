// Pets freed from cleared balls count at once and fly to the goal icon along their curve; a shot
// that clears nothing sends a hit wave through the touching balls around the impact.
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// Calls the clearing, falling and wave methods directly on placed balls, without a shot, and
// follows the outcome frame by frame. A freed pet counts towards the target, its ball is hidden,
// and a separate figure flies to the icon; the ball object lives until that flight ends. A wave
// pushes touching balls away from the impact and must bring each back exactly to its slot. The
// constructor sets up the level and the icon, whose position is the end of the pets' curve.
class BallRescueTest : public PlayTest {
protected:
    BallRescueTest() {
        // Two RedPet entries, so the target is complete once both pets have counted.
        MakeLevel(30, {}, {Red, RedPet, RedPet, Blue});
        icon = GameObject::Create("Target_Icon");
        icon->transform().SetPosition({3, 4, 0});
    }
    GameObject* icon;
};

TEST_F(BallRescueTest, PetsCountWhenTheirBallsBurstAndFlyToTheIcon) {
    Ball* far = Place(0, 3, RedPet);
    Ball* near = Place(0, 4, RedPet);
    Place(0, 5, Blue);
    Ball* fired = Place(1, 4, Red);
    Ref<Ball> nearRef(near), farRef(far);
    std::vector<float> countedAt;
    Connection c = EngineProxy::OnTargetChange.Subscribe([&] {
        countedAt.push_back(Time::GameTime());
        EXPECT_FALSE(Gone(nearRef));  // counted while its flight is still ahead
    });
    const float start = Time::GameTime();
    fired->CheckNearestColor();
    // The call only starts the bursts, and the fired ball, which is no pet, comes first. The pets
    // follow at 0.05 and 0.10 seconds.
    EXPECT_TRUE(countedAt.empty());

    Runner().RunSeconds(0.12);
    ASSERT_EQ(countedAt.size(), 2u);
    EXPECT_NEAR(countedAt[0] - start, 0.05f, 1.f / 60 + 1e-4f);
    EXPECT_NEAR(countedAt[1] - start, 0.10f, 1.f / 60 + 1e-4f);
    EXPECT_TRUE(Level().Target()->CheckComplete());
    EXPECT_EQ(SoundsOf(SoundType::BabySmile).size(), 2u);
    EXPECT_EQ(SoundsOf(SoundType::BallCombo).size(), 1u);  // the fired ball only
    // The ball is hidden but not destroyed, since its flight is still running.
    EXPECT_FALSE(near->gameObject().GetComponent<SpriteRenderer>()->Enabled());
    int pets = 0;
    for (auto& o : SceneManager::ActiveScene().Objects())
        pets += o->Name() == "BatPrefab";
    EXPECT_EQ(pets, 2);

    ASSERT_TRUE(Runner().RunUntil([&] { return Gone(nearRef) && Gone(farRef); }, 1.2));
    // The farther pet sets off at 0.1 seconds and flies for 0.9, so both balls are gone about one
    // second after the start.
    EXPECT_NEAR(Time::GameTime() - start, 0.1f + 0.9f, 3.f / 60);
    Runner().RunFrames(1);
    EXPECT_EQ(GameObject::Find("BatPrefab"), nullptr);
}

TEST_F(BallRescueTest, PetFigureDipsThenEasesAcrossToTheIcon) {
    Ball* pet = Place(0, 4, RedPet);
    Ref<Ball> petRef(pet);
    const Vector3 from = pet->transform().Position();
    pet->StartDelayFall(0, 0);  // a cut-loose pet flies at once
    GameObject* figure = GameObject::Find("BatPrefab");
    ASSERT_NE(figure, nullptr);
    EXPECT_FLOAT_EQ(figure->transform().LocalScale().x, 0.33f);
    const float start = Time::GameTime();
    float yAtDip = 0, xLate = 0, tLate = 0;
    // The last pass begins at about 0.883 seconds and reads at 0.9, while the figure still exists.
    while (Time::GameTime() - start < 0.89f) {
        Runner().RunFrames(1);
        const float t = Time::GameTime() - start;
        const Vector3 p = figure->transform().Position();
        // At 60 frames a second the twelfth frame falls on 0.2 seconds; the narrow tolerance picks
        // that frame alone.
        if (std::fabs(t - 0.2f) < 1e-3f) yAtDip = p.y;
        xLate = p.x;
        tLate = t;
    }
    EXPECT_NEAR(yAtDip, from.y - 2, 0.05);
    // The easing 3t² - 2t³ is laid out over a full second but the flight stops at 0.9: 2.43 -
    // 1.458 = 0.972 of the way across.
    const float share = 3 * tLate * tLate - 2 * tLate * tLate * tLate;
    EXPECT_NEAR(xLate, from.x + (3 - from.x) * share, 1e-3);
    EXPECT_NEAR(share, 0.972f, 0.02);
    Runner().RunFrames(3);
    EXPECT_TRUE(Gone(petRef));
    EXPECT_EQ(GameObject::Find("BatPrefab"), nullptr);
}

TEST_F(BallRescueTest, ShotThatClearsNothingWavesTheTouchingBallsNearTheImpact) {
    Ball* left = Place(0, 3, Blue);
    Ball* above = Place(0, 4, Blue);
    Ball* beside = Place(1, 3, Blue);
    Ball* apart = Place(4, 8, Blue);  // touches nothing
    Ball* fired = Place(1, 4, Red);
    std::vector<Ball*> moving{left, above, beside};
    std::vector<Vector3> start;
    for (Ball* b : moving)
        start.push_back(b->transform().LocalPosition());
    const Vector3 apartAt = apart->transform().LocalPosition();
    const Vector3 firedAt = fired->transform().LocalPosition();

    BallSet wave;
    fired->StartPlayHitWave(fired->transform().Position(), wave);
    // The wave spreads from ball to ball by touch, so it leaves out the distant ball, and the
    // fired ball is not counted either.
    EXPECT_EQ(wave.Count(), 3u);
    EXPECT_FALSE(wave.Contains(fired));
    std::vector<float> farthest(3, 0);
    for (int frame = 0; frame < 40; ++frame) {
        Runner().RunFrames(1);
        for (size_t i = 0; i < moving.size(); ++i) {
            farthest[i] = std::max(
                farthest[i], Vector3::Distance(moving[i]->transform().LocalPosition(), start[i]));
        }
        EXPECT_EQ(fired->transform().LocalPosition(), firedAt);
        EXPECT_EQ(apart->transform().LocalPosition(), apartAt);
    }
    // One slot away is 0.84, which gives (1.19 + 0.2) / 10, a push of about 0.139.
    EXPECT_NEAR(farthest[1], (1 / 0.84f + 0.2f) / 10, 0.005);  // next to the impact
    EXPECT_GT(farthest[0], 0.05f);
    for (size_t i = 0; i < moving.size(); ++i) {
        // Compared exactly, because a small remainder from each wave would add up over a game.
        EXPECT_EQ(moving[i]->transform().LocalPosition(), start[i]);
    }
    EXPECT_TRUE(log_.Contains("PlayHitWave"));
}

TEST_F(BallRescueTest, OverlappingWavesEndWithEveryBallExactlyOnItsSlot) {
    std::vector<Ball*> board;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col)
            board.push_back(Place(row, col, row % 2 == 0 ? Blue : Green));
    }
    // Impacts one after another, each while the waves before it are still under way.
    int frame = 0;
    for (int col : {4, 5, 2, 7, 6}) {
        Ball* fired = Place(4, col, Red);
        BallSet wave;
        fired->StartPlayHitWave(fired->transform().Position(), wave);
        EXPECT_GT(wave.Count(), 3u);
        // The waits run 3, 4, 5, 3, 4 frames, so the waves overlap at different points of their
        // movement.
        Runner().RunFrames(3 + frame++ % 3);
    }
    Runner().RunFrames(90);
    int off = 0;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        const Ball* b = o->GetComponent<Ball>();
        // Measured against the slot's own position, not a saved start, so a ball that came to rest
        // on a shifted place is counted.
        off += b->transform().Position() != b->Square()->GetBallPosition();
    }
    EXPECT_EQ(off, 0);
}

TEST_F(BallRescueTest, ShotThatClearsAGroupSendsNoWave) {
    Place(0, 4, Red);
    Place(0, 5, Red);
    // It touches the fired ball, so a wave would have moved it.
    Ball* bystander = Place(1, 5, Blue);
    Ball* fired = Place(1, 4, Red);
    // Clearing has to come first: it is what keeps the wave below from starting.
    fired->CheckNearestColor();
    BallSet wave;
    fired->StartPlayHitWave(fired->transform().Position(), wave);
    EXPECT_TRUE(wave.Empty());
    const Vector3 at = bystander->transform().LocalPosition();
    Runner().RunFrames(10);
    EXPECT_EQ(bystander->transform().LocalPosition(), at);
}

}  // namespace
