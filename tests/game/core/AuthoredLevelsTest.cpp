// The authored levels against the authored catalogue: every level loads, makes sense for the
// board builder and the launcher, and plays into a running level.
#include <set>

#include "engine/assets/AssetStore.h"
#include "game/core/Constant.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "tests/testkit/TestKit.h"

namespace {

// Every level the game can ask for has its record.
constexpr int kAuthoredLevels = Constant::MaxLevel;

// Registration happens in the constructor, so it is done before each test body asks the AssetStore
// for DisplayData or LevelData records.
class AuthoredLevelsTest : public EngineTest {
protected:
    AuthoredLevelsTest() { RegisterGameAssetTypes(); }
};

TEST_F(AuthoredLevelsTest, CatalogueHoldsEveryKindAndColour) {
    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    ASSERT_TRUE(display);
    // A set folds repeated kinds together, so the size checked below counts distinct item types,
    // however many items share one.
    std::set<ItemTypes> kinds;
    for (const ItemKind& kind : display->Items) {
        kinds.insert(kind.itemType);
        EXPECT_FALSE(kind.sprite.empty());
    }
    EXPECT_EQ(kinds.size(), 6u);
    // Steps through the colours by their integer values from ANY to ORANGE; each needs both
    // display info and a Simple kind.
    for (int c = static_cast<int>(ItemColor::ANY); c <= static_cast<int>(ItemColor::ORANGE); ++c) {
        const auto color = static_cast<ItemColor>(c);
        EXPECT_TRUE(display->GetColorInfo(color)) << ItemColorName(color);
        EXPECT_TRUE(display->GetSimpleItemKind(color)) << ItemColorName(color);
    }
    for (const char* t :
         {display->BallPrefab.c_str(), display->DestoryEffect.c_str(), display->FallEffect.c_str(),
          display->PowerEffect.c_str(), display->ScorePopup.c_str(), display->BatPrefab.c_str()}) {
        EXPECT_STRNE(t, "");
    }
}

TEST_F(AuthoredLevelsTest, EveryLevelFitsTheCatalogue) {
    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    ASSERT_TRUE(display);
    const int items = static_cast<int>(display->Items.size());
    std::set<ItemTypes> kindsUsed;
    std::set<ItemColor> colorsUsed;
    for (int n = 1; n <= kAuthoredLevels; ++n) {
        SCOPED_TRACE("Level/" + std::to_string(n));
        auto level = AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(n));
        ASSERT_TRUE(level);
        EXPECT_GT(level->limitCount, 0);
        // Asserted rather than expected, because the next three checks index entries 0 to 2. The
        // thresholds must be positive and strictly rising.
        ASSERT_EQ(level->starScore.size(), 3u);
        EXPECT_GT(level->starScore[0], 0);
        EXPECT_LT(level->starScore[0], level->starScore[1]);
        EXPECT_LT(level->starScore[1], level->starScore[2]);

        // The board is one unbroken block of rows from row 0; nothing is authored below it.
        int lastRow = -1;
        // Latches at the first empty row. With rows 0 to 4 filled, row 5 empty and a ball in row
        // 6, it turns true at row 5 and the assertion at row 6 fails.
        bool ended = false;
        for (int row = 0; row < LevelData::MaxRow; ++row) {
            bool any = false;
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                const int v = level->GetMapData(row, col);
                // A cell is either -1 for empty or an index into the catalogue. It has to stop the
                // test here, since the value indexes Items just below.
                ASSERT_TRUE(v == -1 || (v >= 0 && v < items)) << row << "," << col << ": " << v;
                if (v >= 0) {
                    any = true;
                    kindsUsed.insert(display->Items[v].itemType);
                    // Only ANY and NONE are collected, so the exact comparison after the loop asks
                    // that both turn up somewhere and ignores the ordinary colours.
                    if (display->Items[v].color == ItemColor::ANY ||
                        display->Items[v].color == ItemColor::NONE)
                        colorsUsed.insert(display->Items[v].color);
                }
            }
            if (any) {
                ASSERT_FALSE(ended) << "row " << row << " lies below an empty row";
                lastRow = row;
            } else {
                ended = true;
            }
        }
        // lastRow starts at -1, so an empty board fails here too; passing takes at least four
        // filled rows, 0 to 3.
        EXPECT_GE(lastRow, 3);
        // The map array is checked from the index of row MaxRow to its end, the tail that the row
        // loop above never reads.
        for (int i = LevelData::MapIndex(LevelData::MaxRow, 0); i < LevelData::MapSize; ++i) {
            EXPECT_EQ(level->map[i], -1) << i;
        }

        // Built straight from the two records, without going through GameLogic, just to ask what
        // the board yields: its pets and the colours it can deal.
        LevelRuntime runtime(level, display);
        if (level->target == TargetType::RescuePets) {
            EXPECT_GT(runtime.GetPetCount(), 0);
        }
        const auto usable = runtime.GetUseableColor();
        EXPECT_GE(usable.size(), 2u);
        // A colour dealt by the level needs a Simple kind to be shown as and must be among the
        // usable ones.
        for (ItemColor c : level->fixedColor) {
            EXPECT_TRUE(display->GetSimpleItemKind(c)) << ItemColorName(c);
            EXPECT_NE(std::find(usable.begin(), usable.end(), c), usable.end())
                << ItemColorName(c) << " is dealt but not on the board";
        }
    }
    // Across the levels the player meets every kind of ball.
    EXPECT_EQ(kindsUsed.size(), 6u);
    EXPECT_EQ(colorsUsed, (std::set<ItemColor>{ItemColor::ANY, ItemColor::NONE}));
}

TEST_F(AuthoredLevelsTest, ALevelLoadsIntoARunningLevel) {
    auto level = AssetStore::Instance().LoadAsync("Level/10");
    auto display = AssetStore::Instance().LoadAsync("Display");
    // Both loads are asynchronous, so frames are run until the two are done, within a limit of 2,
    // before their results are taken.
    Runner().RunUntil([&] { return level->IsDone() && display->IsDone(); }, 2);
    GameLogic::CreateLevelRuntime(level->As<LevelData>(), display->As<DisplayData>());
    ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    ASSERT_NE(runtime, nullptr);
    // Compares addresses, not contents: the runtime must refer to the very record that was loaded,
    // not to a copy.
    ASSERT_EQ(&runtime->StructData(), level->As<LevelData>().get());
    EXPECT_EQ(runtime->Target()->TotalCount(), 7);
    EXPECT_FALSE(runtime->Target()->CheckComplete());
    EXPECT_EQ(runtime->PlayerData().SurplusBall(), runtime->StructData().limitCount);
    // Three colours on the board, and two more that its change balls turn into.
    EXPECT_EQ(runtime->GetUseableColor().size(), 5u);
    // The first balls follow the authored colours.
    for (ItemColor c : runtime->StructData().fixedColor)
        EXPECT_EQ(runtime->PopupColor(), c);
    // Every authored ball has a slot to stand in.
    const DisplayData& d = runtime->DisplayData();
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            // Cells with no kind in the catalogue are skipped; only those holding a ball need a
            // square.
            if (d.GetItemKind(runtime->StructData().GetMapData(row, col))) {
                ASSERT_NE(runtime->GetSquare(row, col), nullptr);
            }
        }
    }
    runtime->SwitchState(GameState::Prelude);
    EXPECT_EQ(runtime->State(), GameState::Prelude);
}

}  // namespace
