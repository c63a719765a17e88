// The level scene as built: what the level flow finds by name, and how the parts stand.

#include "game/scenes/GameScene.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/HeadlessGraphics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BallLifecycle.h"
#include "game/play/Ball.h"
#include "game/play/DrawLine.h"
#include "game/play/Shooter.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

class GameSceneTest : public BoardTest {};

TEST_F(GameSceneTest, HoldsWhatTheLevelFlowLooksUpByName) {
    StartLevel(Level(StripedRows(3)));
    GameObject& board = Find(GameScene::NameBoard);
    GameObject& top = Find(Constant::NameTopBorder);
    EXPECT_EQ(top.transform().Parent(), &board.transform());
    EXPECT_EQ(top.Layer(), LayerMask::Border);
    EXPECT_EQ(Find(Constant::NameMeshes).transform().Parent(), &board.transform());
    EXPECT_EQ(board.GetComponent<BallLifecycle>()->topBorder.Get(), &top);
    // The board moves as one body: its opening balls and top border are shapes of it, and the
    // balls that settle later go on the container's body beside it.
    const Rigidbody2D* boardBody = board.GetComponent<Rigidbody2D>();
    ASSERT_NE(boardBody, nullptr);
    EXPECT_TRUE(boardBody->IsStatic());
    EXPECT_EQ(top.GetComponent<BoxCollider2D>()->AttachedRigidbody(), boardBody);
    const auto balls = GameObject::FindGameObjectsWithTag(Constant::TagFixedBall);
    ASSERT_EQ(balls.size(), 29u);
    for (GameObject* ball : balls) {
        EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->AttachedRigidbody(), boardBody);
    }
    const auto* meshesBody = Find(Constant::NameMeshes).GetComponent<Rigidbody2D>();
    ASSERT_NE(meshesBody, nullptr);
    EXPECT_TRUE(meshesBody->IsStatic());
    EXPECT_TRUE(Find(GameScene::NameTargetIcon).ActiveInHierarchy());
    EXPECT_EQ(Camera::main()->gameObject().Name(), GameScene::NameCameraRig);

    GameObject& shooter = Find(GameScene::NameShooter);
    EXPECT_EQ(shooter.transform().Parent(), &Find(GameScene::NameGround).transform());
    EXPECT_NE(shooter.GetComponent<Shooter>(), nullptr);
    EXPECT_NE(Find(GameScene::NameBallCounter).transform().Parent(), nullptr);

    for (const char* name : {GameScene::NameLeftBorder, GameScene::NameRightBorder}) {
        GameObject& border = Find(name);
        EXPECT_EQ(border.Layer(), LayerMask::Border) << name;
        const auto* box = border.GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->SharedMaterial()) << name;
        EXPECT_FLOAT_EQ(box->SharedMaterial()->bounciness, 1) << name;
        EXPECT_FLOAT_EQ(box->SharedMaterial()->friction, 0) << name;
    }
}

TEST_F(GameSceneTest, StandsTheGroundTheBoardAndTheCameraWhereTheLevelExpects) {
    StartLevel(Level(StripedRows(16)));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
    const MapRegionData& region = Runtime().MapRegion();
    // The camera sees from the bottom of the region to bottom + 2s ...
    EXPECT_NEAR(CameraY() - S(), region.Bottom(), 1e-4);
    // ... with the ground, the launcher and the board's lowest ball inside that view: a board
    // longer than the view comes down as far as leaves the launcher room to shoot.
    EXPECT_NEAR(Find(GameScene::NameGround).transform().Position().y, region.GroundY(), 1e-4);
    const float lowest =
        Find(GameScene::NameBoard).GetComponent<BallLifecycle>()->GetBallBottomRegion();
    EXPECT_NEAR(lowest, region.LowBallLimitY(), 0.011);
    const Vector3 shooting = Runtime().ShootBall()->transform().Position();
    EXPECT_GT(shooting.y, region.GroundY());
    EXPECT_LT(shooting.y, lowest - 0.63f);
    EXPECT_NEAR(shooting.x, 0, 1e-3);
    // The visible width is 8.7 units, whatever the screen.
    EXPECT_NEAR(2 * S() * Camera::main()->aspect(), 8.7f, 1e-3);
}

TEST_F(GameSceneTest, TheCanopyCoversTheTopTenthThatTheBoardNeverSinksInto) {
    // A short board ends up hanging at the canopy's lower edge, a tall one on from under it.
    for (const int rows : {3, 16}) {
        SCOPED_TRACE(rows);
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>();
        StartLevel(Level(StripedRows(rows)));
        ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
        GameObject& canopy = Find("Canopy");
        const auto* picture = canopy.GetComponent<SpriteRenderer>();
        ASSERT_NE(picture, nullptr);
        const float y = canopy.transform().Position().y;
        EXPECT_NEAR(y - picture->size().y / 2, CameraY() + 0.8f * S(), 1e-3);
        EXPECT_NEAR(y + picture->size().y / 2, CameraY() + S(), 1e-3);
        const float top = Find(Constant::NameTopBorder).transform().Position().y;
        EXPECT_GE(top, CameraY() + 0.8f * S() - 1e-3);
        // Over the balls; the rescued pets fly over it to the goal icon.
        EXPECT_GT(picture->sortingOrder, PlayTemplates::OrderBall);
        EXPECT_LT(picture->sortingOrder, PlayTemplates::OrderPet);
        // The branch is drawn over it, so a short board is seen hanging from its branch; the
        // rows of a tall one stay under the canopy, since the branch is above them all.
        const auto* branch = Find("Branch").GetComponent<SpriteRenderer>();
        ASSERT_NE(branch, nullptr);
        EXPECT_GT(branch->sortingOrder, picture->sortingOrder);
        EXPECT_LT(branch->sortingOrder, PlayTemplates::OrderPet);
        const float branchTop = branch->transform().Position().y + branch->size().y / 2;
        if (rows == 3) {
            EXPECT_LT(branchTop, CameraY() + S());
        }
    }
}

// Every tenth level closes its stretch in a look of its own: a heavier golden frame.
TEST_F(GameSceneTest, AMilestoneLevelHasAHeavierGoldenFrame) {
    struct Frame {
        Color branch;
        float branchHeight = 0;
        Color border;
    };
    auto frameOf = [&](int number) {
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>();
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, number);
        StartLevel(Level(StripedRows(3)));
        const auto* branch = Find("Branch").GetComponent<SpriteRenderer>();
        const auto* border = Find(GameScene::NameLeftBorder).GetComponent<SpriteRenderer>();
        return Frame{branch->color, branch->size().y, border->color};
    };
    const Frame plain = frameOf(19), milestone = frameOf(20), next = frameOf(21);
    EXPECT_EQ(plain.branch, Color::White());
    EXPECT_EQ(next.branch, Color::White());
    EXPECT_NE(milestone.branch, Color::White());
    EXPECT_EQ(milestone.border, milestone.branch);
    EXPECT_GT(milestone.branchHeight, plain.branchHeight * 1.4f);
}

TEST_F(GameSceneTest, LoadsTheChosenLevelWhenNoFreshLevelIsWaiting) {
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 3);
    SceneManager::LoadScene(Constant::SceneGame);
    ASSERT_TRUE(Runner().RunUntil(
        [] { return SceneManager::ActiveScene().Name() == Constant::SceneGame; }, 1));
    ASSERT_NE(GameLogic::LevelRuntime(), nullptr);
    EXPECT_EQ(Runtime().StructData().Path(), "Level/3");
    EXPECT_GT(FixedBalls(), 0);
}

}  // namespace
}  // namespace boardfix

namespace boardfix {
namespace {

class GameSceneDressingTest : public BoardTest {};

TEST_F(GameSceneDressingTest, AimLineStartsAtTheLoadedBallAndTheOwlStandsBeside) {
    StartLevel(Level(StripedRows(6)));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
    const Vector3 shooting = Runtime().ShootBall()->transform().Position();
    const DrawLine* line = Find("DrawLine").GetComponent<DrawLine>();
    EXPECT_NEAR(line->transform().Position().x, shooting.x, 1e-3);
    EXPECT_NEAR(line->transform().Position().y, shooting.y, 1e-3);

    // Holding the pointer toward the board shows the dots, from the loaded ball on.
    const Vector3 aim = Camera::main()->WorldToScreenPoint(shooting + Vector3{0.3f, 3, 0});
    Input::QueueMouseMove({aim.x, aim.y});
    Input::QueueMouseButton(0, true);
    Runner().RunFrames(3);
    ASSERT_FALSE(line->Waypoints().empty());
    EXPECT_NEAR(line->Waypoints().front().x, shooting.x, 1e-3);
    EXPECT_NEAR(line->Waypoints().front().y, shooting.y, 1e-3);
    int shown = 0;
    for (const Ref<GameObject>& dot : line->pointers) {
        shown += dot->GetComponent<SpriteRenderer>()->Enabled();
    }
    EXPECT_GT(shown, 3);
    Runner().RunFrames(1);
    int drawn = 0;
    for (const DrawRecord& r : static_cast<HeadlessGraphics&>(Graphics::Current()).Records()) {
        drawn += r.what == "Sprites/AimDot";
    }
    EXPECT_GT(drawn, 3);

    GameObject& owl = Find("Role");
    EXPECT_EQ(owl.transform().Parent(), &Find(GameScene::NameGround).transform());
    EXPECT_GT(owl.transform().Position().x, shooting.x + 1);
}

}  // namespace
}  // namespace boardfix
