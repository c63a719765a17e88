// The level map as the player meets it: the winding path of 22 rows, the arrows along it, the
// lock states and stars of the buttons, the first scroll to the highest level, the recycled
// cells, starting a level with and without a life, and the collapsible section.
#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>

#include "engine/animation/ClipAnimation.h"
#include "engine/camera/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/buttons/DelayClick.h"
#include "game/core/DataCenter.h"
#include "game/ui/map/ChapterCtrl.h"
#include "game/ui/map/LevelScrollView.h"
#include "game/ui/map/LevelStart.h"
#include "game/ui/map/LevelStep.h"
#include "game/ui/map/MapTemplates.h"
#include "tests/game/ui/lobby/LobbyFixture.h"

namespace lobbyfix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Row r holds the five levels from (22 - r) * 5 + 1 on. Row 20 thus starts at 2 * 5 + 1 = 11 and
// ends at 15. Even rows run from right to left and odd rows from left to right, with columns
// counted from 1 at the left.
TEST(LevelStepTest, RowsWindFromTheBottomRightToTheTopRight) {
    auto row = [](int r) {
        std::vector<int> levels;
        for (int index = 1; index <= 5; ++index)
            levels.push_back(LevelStep::LevelAt(r, index));
        return levels;
    };
    EXPECT_THAT(row(22), ElementsAre(5, 4, 3, 2, 1));
    EXPECT_THAT(row(21), ElementsAre(6, 7, 8, 9, 10));
    EXPECT_THAT(row(20), ElementsAre(15, 14, 13, 12, 11));
    EXPECT_THAT(row(1), ElementsAre(106, 107, 108, 109, 110));
    // The path turns where one row ends and the next begins.
    EXPECT_EQ(LevelRowItem::ColumnUp(22), 1);  // from 5 up to 6
    // ColumnDown of a row must equal ColumnUp of the row beneath it, or the path would break
    // between them: 5 and 6 both stand in column 1, 10 and 11 both in column 5.
    EXPECT_EQ(LevelRowItem::ColumnDown(21), 1);
    EXPECT_EQ(LevelRowItem::ColumnUp(21), 5);  // from 10 up to 11
    EXPECT_EQ(LevelRowItem::ColumnDown(20), 5);
}

class ArrowTest : public EngineTest {};

TEST_F(ArrowTest, PointsAlongThePathAndIsHiddenAtTheEnd) {
    GameObject* stepObject = GameObject::Create("Step");
    // The step is built by hand with nothing but an arrow image, so the test covers SetLevelData
    // without the map's templates.
    auto* step = stepObject->AddComponent<LevelStep>();
    GameObject* arrow = GameObject::Create("Arrow", stepObject);
    step->ArrowImg = arrow->AddComponent<Image>();
    // level, row, column; where the arrow stands and how it is turned
    const std::tuple<int, int, int, Vector3, float> cases[] = {
        {1, 22, 5, {-70, 0, 0}, 90}, {2, 22, 4, {-70, 0, 0}, 90},  {4, 22, 2, {-70, 0, 0}, 90},
        {5, 22, 1, {0, 100, 0}, 0},  {6, 21, 1, {70, 0, 0}, -90},  {9, 21, 4, {70, 0, 0}, -90},
        {10, 21, 5, {0, 100, 0}, 0}, {11, 20, 5, {-70, 0, 0}, 90}, {14, 20, 2, {-70, 0, 0}, 90},
        {15, 20, 1, {0, 100, 0}, 0},
    };
    // The arrow stands on the side of the next level and is turned toward it: left at 90 degrees
    // in even rows, right at -90 in odd rows, and upward without a turn at the last level of a
    // row.
    for (const auto& [level, row, column, at, turn] : cases) {
        // The column has to be set first, because SetLevelData works out the level from the row it
        // is given and this index.
        step->index = column;
        step->SetLevelData(row);
        EXPECT_EQ(step->LevelID, level);
        EXPECT_TRUE(arrow->ActiveSelf()) << level;
        EXPECT_EQ(arrow->transform().LocalPosition(), at) << level;
        EXPECT_EQ(arrow->transform().LocalRotation(), turn) << level;
    }
    // Column 5 of row 1 is level 110, the last one. The arrow was visible after the cases above,
    // so this also shows that a reused step hides it again.
    step->index = 5;
    step->SetLevelData(1);
    EXPECT_EQ(step->LevelID, 110);
    EXPECT_FALSE(arrow->ActiveSelf());
}

class LevelMapTest : public LobbyTest {
protected:
    // Looked up anew at each call, because a test may open the lobby more than once and the
    // earlier list goes with its scene.
    LevelScrollView& List() {
        return *Named(LobbyScene::NameLevelList).GetComponent<LevelScrollView>();
    }
    // The button of a level in a cell now on show, or nullptr.
    LevelStart* Button(int level) {
        // Searches just the cells now in view, so nullptr means the level is scrolled away. A
        // returned button belongs to a reusable cell and may show another level after scrolling;
        // fetch it again then.
        for (auto [index, cell] : List().VisibleCells()) {
            for (LevelStep* step : cell->GetComponent<LevelRowItem>()->levelStepArray) {
                if (step->LevelID == level) return step->levelStart;
            }
        }
        return nullptr;
    }
    // The leading :: is needed: inside this class the plain name Button means the method above,
    // which hides the engine's component type.
    bool Pressable(LevelStart& b) { return b.GetComponent<::Button>()->interactable(); }
    bool StarsShown(LevelStart& b) { return b.StarObj[0]->gameObject().ActiveSelf(); }
    // Compares the top and bottom edges alone, and a button cut by either edge does not count as
    // on screen.
    bool OnScreen(LevelStart& b) {
        const Rect box = b.GetComponent<RectTransform>()->ScreenRect();
        return box.y >= 0 && box.y + box.height <= Screen::height();
    }
    // The scroll offset from the top of the map: 0 shows the first row of the list, and it grows
    // toward level 1.
    float ContentY() { return List().Scroll()->content->anchoredPosition().y; }
    float ViewHeight() { return List().Scroll()->Viewport()->rect().height; }
};

TEST_F(LevelMapTest, AtTheFirstLevelOnlyItIsOpenAndTheMapShowsTheBottomRow) {
    Store(5, 0, 1);
    OpenLobby();
    LevelStart* first = Button(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(OnScreen(*first));
    EXPECT_EQ(first->LevelImg->color, LevelStart::CurrentTint);
    EXPECT_TRUE(Pressable(*first));
    EXPECT_TRUE(StarsShown(*first));
    EXPECT_EQ(first->LevelTxt->text, "1");
    // Levels 2 to 5 share the bottom row with level 1, so they are in view without scrolling and
    // can be checked for their locks.
    for (int level = 2; level <= 5; ++level) {
        LevelStart* locked = Button(level);
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->LevelImg->color, LevelStart::LockedTint);
        EXPECT_TRUE(locked->Locked());
        EXPECT_FALSE(StarsShown(*locked));
        EXPECT_TRUE(locked->lockMark->ActiveSelf());
    }
}

TEST_F(LevelMapTest, TheFirstScrollLandsOnTheHighestLevelsRowWithoutSpringingBack) {
    // The top of the highest level's row goes mid-view, unless that is past an end of the map:
    // then the list rests at that end (level 1 at the bottom, level 110 at the top).
    for (const int highest : {1, 3, 50, 108, 110}) {
        SCOPED_TRACE(highest);
        Store(5, 0, highest);
        OpenLobby();
        // The whole-number division gives the row's place counted from the top. For level 50 it is
        // (110 - 50) / 5 = 12, which is row 13, holding 46 to 50. For level 108 it is 2 / 5 = 0,
        // the top row, and for level 3 it is 107 / 5 = 21, the bottom one.
        const float rowTop = MapTemplates::RowHeight * ((Constant::MaxLevel - highest) / 5);
        const float bottomEnd = List().Scroll()->content->rect().height - ViewHeight();
        // Half the view is taken off to bring the row's top to the middle. At the top row this
        // would be negative and is held at 0; near level 1 it is held at the furthest the content
        // can scroll.
        const float landed = std::clamp(rowTop - ViewHeight() / 2, 0.f, bottomEnd);
        EXPECT_NEAR(ContentY(), landed, 0.01f);
        // A position past an end would be pulled back by the list over the next frames, so the
        // offset has to be the same after a second.
        Runner().RunSeconds(1);
        EXPECT_NEAR(ContentY(), landed, 0.01f);
        ASSERT_NE(Button(highest), nullptr);
        EXPECT_TRUE(OnScreen(*Button(highest)));
    }
}

TEST_F(LevelMapTest, WithEveryLevelOpenTheMapStartsAtTheTop) {
    Store(5, 0, 110);
    OpenLobby();
    LevelStart* last = Button(110);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(OnScreen(*last));
    EXPECT_EQ(last->LevelImg->color, LevelStart::CurrentTint);
    // The top row holds 106 to 110. Levels below the highest carry the played tint and can still
    // be pressed to play again.
    for (int level = 106; level <= 109; ++level) {
        ASSERT_NE(Button(level), nullptr);
        EXPECT_EQ(Button(level)->LevelImg->color, LevelStart::PlayedTint);
        EXPECT_TRUE(Pressable(*Button(level)));
    }
}

TEST_F(LevelMapTest, EarnedStarsAreGoldAndTheRestWhite) {
    // The nth number in the list belongs to level n. Level 7 has 2, so its first two stars are
    // gold and the third white; level 3 has 0 and level 1 has all 3.
    Store(5, 0, 8, "3,1,0,0,0,0,2");
    OpenLobby();
    LevelStart* seventh = Button(7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->StarObj[0]->color, LevelStart::StarTint);
    EXPECT_EQ(seventh->StarObj[1]->color, LevelStart::StarTint);
    EXPECT_EQ(seventh->StarObj[2]->color, Color::White());
    EXPECT_EQ(Button(3)->StarObj[0]->color, Color::White());
    EXPECT_EQ(Button(1)->StarObj[2]->color, LevelStart::StarTint);
}

TEST_F(LevelMapTest, CellsAreReusedAsTheMapScrolls) {
    OpenLobby();
    const int cells = List().CellCount();
    EXPECT_GT(cells, 2);
    // Fewer cells than half the rows shows that the list does not build one cell for each row.
    EXPECT_LT(cells, LevelScrollView::RowCount / 2);
    // Index 0 is the top row, far enough from level 1 that its button must leave the visible
    // cells. One cell more than before is allowed, as the view may cut rows at both ends.
    List().ScrollToIndex(0);
    Runner().RunFrames(2);
    EXPECT_NE(Button(110), nullptr);
    EXPECT_EQ(Button(1), nullptr);
    EXPECT_LE(List().CellCount(), cells + 1);
    // Shown again for a row, a cell reads the lock states afresh.
    EXPECT_EQ(Button(110)->LevelImg->color, LevelStart::LockedTint);
}

TEST_F(LevelMapTest, ALevelButtonStartsItsLevelOnceWithALife) {
    Store(5, 0, 3);
    OpenLobby();
    // Level 2 lies below the highest, 3, so the check on CurrentLevel shows that the pressed
    // button decides which level starts.
    GameObject& second = Button(2)->gameObject();
    Tap(second);
    Runner().RunSeconds(0.1);
    Tap(second);  // lands while the first press holds the input
    // A different button is tried as well, because the hold after a press applies to the input as
    // a whole and not just to the button pressed.
    Tap(Button(1)->gameObject());
    Runner().RunSeconds(0.6);
    EXPECT_THAT(scenes, ElementsAre(Constant::SceneGame));
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 2);
    EXPECT_EQ(GameLogic::PersistData().Life(), 4);
}

TEST_F(LevelMapTest, WithoutALifeALevelButtonOpensTheLivesDialogAndSpendsNothing) {
    Store(0, 500, 3);
    OpenLobby();
    Tap(Button(3)->gameObject());
    Runner().RunSeconds(0.6);
    EXPECT_THAT(scenes, IsEmpty());
    EXPECT_THAT(dialogs, ElementsAre(DialogType::RewardLife));
    EXPECT_EQ(GameLogic::PersistData().Life(), 0);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 500);
    // The pressed level is noted even though nothing starts, so a way offered by the dialog can go
    // on to play that level.
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 3);
}

TEST_F(LevelMapTest, ALockedLevelShakesAndSaysWhichLevelOpensItButCannotBeStarted) {
    Store(5, 0, 1);
    OpenLobby();
    // The message is compared word for word, so the language must be fixed; this fixture does not
    // replace the texts.
    GameLogic::LanguageData().SwitchLanguage("en");
    LevelStart& third = *Button(3);
    Tap(third.gameObject());
    Runner().RunSeconds(0.1);
    // Read a tenth of a second into the shake, while the button is still turned. By 0.7 seconds it
    // has to be back at exactly 0, so that it does not stay crooked.
    EXPECT_NE(third.transform().LocalRotation(), 0) << "it shakes at once";
    Runner().RunSeconds(0.6);
    EXPECT_EQ(third.transform().LocalRotation(), 0) << "and settles";
    // A locked button still takes the press and names both its own level and the one before it, 3
    // and 2, but starts no scene and costs no life.
    EXPECT_THAT(messages, ElementsAre("Level 3 opens when you finish level 2."));
    EXPECT_THAT(scenes, IsEmpty());
    EXPECT_EQ(GameLogic::PersistData().Life(), 5);
}

TEST_F(LevelMapTest, TheSectionIgnoresASecondPressDuringItsAnimation) {
    OpenLobby();
    auto& chapter = *Named(LobbyScene::NameMapSection).GetComponent<ChapterCtrl>();
    ASSERT_TRUE(chapter.IsOpen);
    Tap(Named(LobbyScene::NameMapButton));
    EXPECT_TRUE(chapter.isDoAnim);
    EXPECT_TRUE(chapter.GetComponent<ClipAnimation>()->IsPlaying("ChapterClose"));
    // The second tap falls 0.2 seconds into the closing, and the state is read at 0.5 seconds,
    // once the animation is over. Had that tap been accepted, the section would be opening or open
    // again by then.
    Runner().RunSeconds(0.2);
    Tap(Named(LobbyScene::NameMapButton));  // ignored
    Runner().RunSeconds(0.3);
    EXPECT_FALSE(chapter.isDoAnim);
    EXPECT_FALSE(chapter.IsOpen);
    // The flag's turn mirrors the state: 180 degrees when closed and 0 when open. The tap that
    // follows shows that presses count again once the animation has ended.
    EXPECT_EQ(chapter.flag->transform().LocalRotation(), 180);
    Tap(Named(LobbyScene::NameMapButton));
    Runner().RunSeconds(0.5);
    EXPECT_TRUE(chapter.IsOpen);
    EXPECT_EQ(chapter.flag->transform().LocalRotation(), 0);
}

}  // namespace
}  // namespace lobbyfix
