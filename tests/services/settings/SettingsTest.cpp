// Settings come from the settings file, with overrides from the command line and tests.
#include <fstream>

#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

class SettingsTest : public EngineTest {
protected:
    ~SettingsTest() override { Settings::ResetForTests(); }
    void WriteFile(const std::string& text) {
        file_ = (DataDir() / "Settings.json").string();
        std::ofstream(file_) << text;
        Settings::LoadFile(file_);
    }
    std::string file_;
};

TEST_F(SettingsTest, TheShippedFileNamesTheServerAndBothPlatformsBoards) {
    for (const char* key :
         {"Constant.TimeServer", "Ranking.Android.LevelRank", "Ranking.Android.RescueRank",
          "Ranking.Android.WealthRank", "Ranking.IOS.LevelRank", "Ranking.IOS.RescueRank",
          "Ranking.IOS.WealthRank"}) {
        EXPECT_FALSE(Settings::Get(key).empty()) << key;
    }
    EXPECT_TRUE(Settings::IsSecret("Constant.AESKey"));
    EXPECT_FALSE(Settings::IsSecret("Constant.TimeServer"));
    EXPECT_EQ(log_.Count(LogType::Error), 0);
}

TEST_F(SettingsTest, OverridesWinAndUnknownKeysAreWarnedAbout) {
    WriteFile(R"({"_note": "x", "A": {"value": "1", "about": "a"}, "B": 2.5, "C": true})");
    EXPECT_EQ(Settings::GetInt("A", 0), 1);
    EXPECT_DOUBLE_EQ(Settings::GetNumber("B", 0), 2.5);
    EXPECT_EQ(Settings::Get("C"), "1");
    EXPECT_FALSE(Settings::Has("_note"));
    EXPECT_EQ(Settings::GetInt("Missing", 7), 7);

    Settings::ApplyOverrides({"A=12", "Typo=3", "broken"});
    EXPECT_EQ(Settings::GetInt("A", 0), 12);
    EXPECT_EQ(Settings::Get("Typo"), "3");
    EXPECT_TRUE(log_.Contains("Setting Typo is not in the settings file", LogType::Warning));
    EXPECT_TRUE(log_.Contains("\"broken\" is not KEY=VALUE", LogType::Warning));
    EXPECT_EQ(Settings::GetInt("A=", 5), 5);
}

TEST_F(SettingsTest, AMalformedFileLeavesDefaultsWithAnError) {
    WriteFile("{ not json");
    EXPECT_EQ(Settings::Get("Constant.TimeServer"), "");
    EXPECT_TRUE(log_.Contains("is not a JSON object", LogType::Error));
}

}  // namespace
