// Level records and the display catalogue: map layout, stars, lookups, and loading from JSON.
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/assets/AssetStore.h"
#include "game/core/GameAssetTypes.h"
#include "tests/game/core/CoreFixtures.h"
#include "tests/testkit/TestKit.h"

namespace {

// Even rows have 10 columns and odd rows 9, so each pair of rows takes 19 entries. Row 49 starts
// at 24 * 19 + 10 = 466, and its column 8 is entry 474.
TEST(LevelDataTest, MapIndicesFollowTheStaggeredRows) {
    struct Case {
        int row, col, index;
    };
    for (Case c : {Case{0, 0, 0}, {0, 9, 9}, {1, 0, 10}, {1, 8, 18}, {2, 0, 19}, {49, 8, 474}}) {
        EXPECT_EQ(LevelData::MapIndex(c.row, c.col), c.index) << c.row << "," << c.col;
    }
    EXPECT_EQ(LevelData::GetMaxCol(0), 10);
    EXPECT_EQ(LevelData::GetMaxCol(1), 9);

    LevelData level;
    // The setter takes column then row while the getter takes row then column. Row 2 starts at 19,
    // so column 3 lands in entry 22; swapped arguments would write to another cell.
    level.SetMapData(/*col=*/3, /*row=*/2, 5);  // column first here
    EXPECT_EQ(level.GetMapData(2, 3), 5);
    EXPECT_EQ(level.map[22], 5);
    // A new record starts out empty: cells nobody set read -1.
    EXPECT_EQ(level.GetMapData(0, 0), -1);
    // Cuts the map to 100 entries so that index 474 has no storage. The read then gives 0, not the
    // -1 of an empty cell.
    level.map.resize(100);
    EXPECT_EQ(level.GetMapData(49, 8), 0);  // past the end of a short map
}

// A score earns the highest threshold it reaches: 2500 misses 3000 but reaches 2000, so it gets
// two stars. Reaching a threshold exactly is enough, as 1000 against 999 shows.
TEST(LevelDataTest, StarsScanTheThresholdsFromTheTop) {
    LevelData level;  // 1000, 2000, 3000
    struct Case {
        int score, stars;
    };
    for (Case c : {Case{0, 0}, {999, 0}, {1000, 1}, {2500, 2}, {2999, 2}, {3000, 3}, {99999, 3}}) {
        EXPECT_EQ(level.GetStar(c.score), c.stars) << c.score;
    }
    EXPECT_EQ(level.HighestScore(), 3000);
    // Without thresholds there is no highest score and no star, however many points are made.
    level.starScore.clear();
    EXPECT_EQ(level.HighestScore(), 0);
    EXPECT_EQ(level.GetStar(5000), 0);
}

TEST(DisplayDataTest, LookupsFindTheFirstMatchOrNothing) {
    auto d = corefix::Catalogue();
    // The valid range is 0 to size - 1; the value just outside each end gives null.
    EXPECT_EQ(d->GetItemKind(-1), nullptr);
    EXPECT_EQ(d->GetItemKind(static_cast<int>(d->Items.size())), nullptr);
    EXPECT_EQ(d->GetItemKind(corefix::kRedPet)->itemType, ItemTypes::Target);
    // The pet of a colour is no Simple kind; the Simple one is found.
    EXPECT_EQ(d->GetSimpleItemKind(ItemColor::RED), &d->Items[corefix::kRed]);
    // Removes the Simple yellow and leaves the yellow pet, so the null below shows that a pet is
    // never taken as a substitute.
    d->Items.erase(d->Items.begin() + corefix::kYellow);
    EXPECT_EQ(d->GetSimpleItemKind(ItemColor::YELLOW), nullptr);

    // The built catalogue carries no colour entries, so the lookup starts with nothing to find.
    EXPECT_EQ(d->GetColorInfo(ItemColor::RED), nullptr);
    d->ColorInfos.push_back({ItemColor::RED, Color(1, 0, 0, 1)});
    // A second entry with the same id is allowed, but the lookup stops at the first, so red and
    // not green comes back.
    d->ColorInfos.push_back({ItemColor::RED, Color(0, 1, 0, 1)});
    EXPECT_EQ(d->GetColorInfo(ItemColor::RED)->color, Color(1, 0, 0, 1));

    // Uses a fresh catalogue because d has lost an item: six Simple, six pets, ANY and NONE make
    // 14. Names follow item order, so the index of a name is also its catalogue index.
    auto names = corefix::Catalogue()->GetItemsName();
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[0], "RED");
    EXPECT_EQ(names[12], "ANY");
    EXPECT_EQ(names[13], "NONE");
}

// A record that passes every check. The faulty cases spoil one field of a fresh copy, so the
// reported error can come from that field alone.
nlohmann::json GoodLevel() {
    nlohmann::json j = {{"type", "LevelData"},       {"target", "RescuePets"},
                        {"limitCount", 25},          {"fixedColor", {"RED", "BLUE"}},
                        {"starScore", {10, 20, 30}}, {"map", std::vector<int>(500, -1)}};
    // Entry 0 is row 0, column 0; the one filled cell shows that map values get through the
    // loader.
    j["map"][0] = 3;
    return j;
}

// Two items are the least that let a Change item point at another one. The Simple item leaves out
// nextIndex and effect, which shows that it may.
nlohmann::json GoodDisplay() {
    return {{"type", "DisplayData"},
            {"Items",
             {{{"sprite", "Sprites/Ball/RED"}, {"color", "RED"}, {"itemType", "Simple"}},
              {{"sprite", "Sprites/Change/RED"},
               {"color", "RED"},
               {"itemType", "Change"},
               {"nextIndex", 0},
               {"effect", "Prefabs/Effect/Glow"}}}},
            {"ColorInfos", {{{"id", "RED"}, {"color", {1, 0.25, 0.25, 1}}}}},
            {"DestoryEffect", "Prefabs/DestoryEffect"},
            {"FallEffect", "Prefabs/FallEffect"},
            {"PowerEffect", "Prefabs/PowerEffect"},
            {"BallPrefab", "Prefabs/Ball"},
            {"ScorePopup", "Prefabs/ScorePopup"},
            {"BatPrefab", "Prefabs/BatPrefab"}};
}

// Points the asset store at a temporary folder for one test, so records can be written, loaded and
// broken without touching the authored assets.
class RecordLoadTest : public EngineTest {
protected:
    RecordLoadTest() {
        // The store is shared by all tests, so its roots are remembered before they are replaced.
        previousRoots_ = AssetStore::Instance().Roots();
        AssetStore::Instance().SetRoots({root_.Path()});
        RegisterGameAssetTypes();
    }
    // The destructor body runs before the members are destroyed, so the store stops using the
    // temporary folder while root_ still exists.
    ~RecordLoadTest() override { AssetStore::Instance().SetRoots(previousRoots_); }

    void Write(const std::string& rel, const nlohmann::json& j) {
        auto file = root_.Path() / (rel + ".json");
        // Paths such as "Level/4" need their subfolder first, since opening a stream does not
        // create directories.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything loads it.
        std::ofstream(file, std::ios::binary) << j.dump();
        // The malformed cases write to the same path again and again; a cached record would hide
        // the new contents.
        AssetStore::Instance().ClearCache();
    }

    TempDir root_;
    std::vector<std::filesystem::path> previousRoots_;
};

TEST_F(RecordLoadTest, GoodRecordsLoadWhole) {
    Write("Level/4", GoodLevel());
    Write("Display", GoodDisplay());
    // The level goes through the asynchronous route and the catalogue below through the direct
    // one, so both are covered.
    auto request = AssetStore::Instance().LoadAsync("Level/4");
    Runner().RunUntil([&] { return request->IsDone(); }, 2);
    auto level = request->As<LevelData>();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Path(), "Level/4");
    EXPECT_EQ(level->limitCount, 25);
    EXPECT_EQ(level->fixedColor, (std::vector<ItemColor>{ItemColor::RED, ItemColor::BLUE}));
    EXPECT_EQ(level->starScore, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(level->GetMapData(0, 0), 3);

    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    ASSERT_TRUE(display);
    ASSERT_EQ(display->Items.size(), 2u);
    // The first item's JSON has no effect, and a missing one reads as an empty string without an
    // error.
    EXPECT_EQ(display->Items[0].effect, "");
    EXPECT_EQ(display->Items[1].itemType, ItemTypes::Change);
    EXPECT_EQ(display->Items[1].effect, "Prefabs/Effect/Glow");
    // 0.25 has an exact float value, so comparing for equality is sound here.
    EXPECT_EQ(display->ColorInfos[0].color, Color(1, 0.25f, 0.25f, 1));
    EXPECT_EQ(display->BatPrefab, "Prefabs/BatPrefab");
    EXPECT_EQ(log_.Count(LogType::Error), 0);
}

// Each fault yields nothing and one error line naming the path and the field.
TEST_F(RecordLoadTest, MalformedRecordsLoadAsNothingNamingTheField) {
    struct Case {
        const char* what;
        bool level;
        // A plain function pointer is enough because the lambdas capture nothing; each changes the
        // JSON in place.
        void (*spoil)(nlohmann::json&);
        const char* field;
    };
    // Number cases sit just past a limit where they can: 256 is one more than a byte holds, the
    // short map lacks a single entry, and nextIndex 2 is the first index past two items.
    const Case cases[] = {
        {"missing field", true, [](nlohmann::json& j) { j.erase("limitCount"); }, "limitCount"},
        {"ill-typed field", true, [](nlohmann::json& j) { j["starScore"] = "many"; }, "starScore"},
        {"budget out of range", true, [](nlohmann::json& j) { j["limitCount"] = 256; },
         "limitCount"},
        {"fractional cell", true, [](nlohmann::json& j) { j["map"][7] = 1.5; }, "map[7]"},
        {"short map", true, [](nlohmann::json& j) { j["map"].erase(0); }, "map"},
        {"cell past the catalogue", true, [](nlohmann::json& j) { j["map"][3] = 99999999; },
         "map[3]"},
        {"cell below empty", true, [](nlohmann::json& j) { j["map"][4] = -7; }, "map[4]"},
        {"falling star scores", true,
         [](nlohmann::json& j) {
             // 20 is less than the 30 before it, so the fault is reported at the later entry,
             // index 1.
             j["starScore"] = {30, 20, 40};
         },
         "starScore[1]"},
        {"equal star scores", true,
         [](nlohmann::json& j) {
             // The scores must rise strictly: with 10 twice, one star and two stars would be
             // earned together.
             j["starScore"] = {10, 10, 20};
         },
         "starScore[1]"},
        {"negative star score", true, [](nlohmann::json& j) { j["starScore"][0] = -5; },
         "starScore[0]"},
        {"no star scores", true,
         [](nlohmann::json& j) { j["starScore"] = nlohmann::json::array(); }, "starScore"},
        {"unknown colour", true, [](nlohmann::json& j) { j["fixedColor"][1] = "PINK"; },
         "fixedColor[1]"},
        {"unknown goal", true, [](nlohmann::json& j) { j["target"] = "CollectStars"; }, "target"},
        {"unknown kind", false, [](nlohmann::json& j) { j["Items"][0]["itemType"] = "Bomb"; },
         "Items[0].itemType"},
        {"missing picture", false, [](nlohmann::json& j) { j["Items"][1].erase("sprite"); },
         "Items[1].sprite"},
        {"change without next", false, [](nlohmann::json& j) { j["Items"][1].erase("nextIndex"); },
         "Items[1].nextIndex"},
        {"change leading nowhere", false, [](nlohmann::json& j) { j["Items"][1]["nextIndex"] = 2; },
         "Items[1].nextIndex"},
        {"short colour", false,
         [](nlohmann::json& j) {
             // Three components are refused: the alpha value has no default and must be written.
             j["ColorInfos"][0]["color"] = {1, 0, 0};
         },
         "ColorInfos[0].color"},
        {"missing template", false, [](nlohmann::json& j) { j.erase("BallPrefab"); }, "BallPrefab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case so that no earlier fault carries over.
        nlohmann::json j = c.level ? GoodLevel() : GoodDisplay();
        c.spoil(j);
        const std::string path = c.level ? "Level/9" : "Display";
        Write(path, j);
        // Dropping earlier lines makes the count below belong to this load alone.
        log_.Clear();
        EXPECT_EQ(AssetStore::Instance().Load(path), nullptr);
        ASSERT_EQ(log_.Count(LogType::Error), 1);
        std::string line;
        for (const auto& l : log_.Lines()) {
            if (l.type == LogType::Error) line = l.message;
        }
        EXPECT_NE(line.find("\"" + path + "\""), std::string::npos) << line;
        // The closing quote is part of the search, so an expected "map" is not satisfied by a
        // message about "map[3]".
        EXPECT_NE(line.find(std::string("field \"") + c.field + "\""), std::string::npos) << line;
    }
}

}  // namespace
