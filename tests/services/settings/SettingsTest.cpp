// Settings come from the settings file, with overrides from the command line and tests.
#include <fstream>

#include <functional>

#include "services/games/GamesServicesSetup.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

namespace {

// Checks how Settings answers for a key: the loaded file gives the values, overrides replace them,
// and the typed getters turn text into a number or switch, or return the caller's default.
// WriteFile stores a JSON text in the test's data folder and loads it; a test then reads keys and
// checks both the values and the captured log. Settings is shared by the whole process, so the
// destructor resets it, or one test's file and overrides would reach the next.
class SettingsTest : public EngineTest {
protected:
    ~SettingsTest() override { Settings::ResetForTests(); }
    void WriteFile(const std::string& text) {
        file_ = (DataDir() / "Settings.json").string();
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before LoadFile reads it.
        std::ofstream(file_) << text;
        Settings::LoadFile(file_);
    }
    std::string file_;
};

TEST_F(SettingsTest, TheShippedFileNamesTheServerAndBothPlatformsBoards) {
    // There is no WriteFile here: the keys must come from what Settings finds without the test
    // loading anything.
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

TEST_F(SettingsTest, OverridesWinAndUnknownKeysAreRefusedWithTheListOfKeys) {
    // A value may be bare or sit in an object under "value"; true reads back as "1", and the
    // underscore key is not a setting.
    WriteFile(R"({"_note": "x", "A": {"value": "1", "about": "a"}, "B": 2.5, "C": true})");
    EXPECT_EQ(Settings::GetInt("A", 0, 0, 100), 1);
    EXPECT_DOUBLE_EQ(Settings::GetNumber("B", 0, 0, 100), 2.5);
    EXPECT_EQ(Settings::Get("C"), "1");
    EXPECT_FALSE(Settings::Has("_note"));
    EXPECT_EQ(Settings::GetInt("Missing", 7, 0, 100), 7);

    std::string error;
    // A=12 is valid and comes first, yet A stays 1: one unknown key refuses the whole list.
    EXPECT_FALSE(Settings::ApplyOverrides({"A=12", "Typo=3"}, error));
    EXPECT_EQ(error, "there is no setting Typo; the settings are:\n  A\n  B\n  C");
    EXPECT_EQ(Settings::GetInt("A", 0, 0, 100), 1) << "a refused line applies nothing";
    EXPECT_FALSE(Settings::Has("Typo"));
    EXPECT_FALSE(Settings::ApplyOverrides({"broken"}, error));
    EXPECT_EQ(error, "the setting \"broken\" is not KEY=VALUE");
    EXPECT_TRUE(Settings::ApplyOverrides({"A=12", "B=0.5"}, error));
    EXPECT_EQ(Settings::GetInt("A", 0, 0, 100), 12);
}

TEST_F(SettingsTest, NumbersOutsideTheirRangeFallBackWithAWarningNamingTheKey) {
    WriteFile(R"({"N": "99999999999", "Neg": "-3", "Nan": "nan", "Ok": "4", "Word": "four"})");
    // 99999999999 does not fit a 32-bit int and is over 100; the result is the default 7, not the
    // nearest bound.
    EXPECT_EQ(Settings::GetInt("N", 7, 0, 100), 7);
    EXPECT_TRUE(log_.Contains("Setting N must be a whole number from 0 to 100", LogType::Warning));
    EXPECT_DOUBLE_EQ(Settings::GetNumber("Neg", 0.5, 0, 60), 0.5);
    EXPECT_TRUE(log_.Contains("Setting Neg", LogType::Warning));
    // NaN compares false with both bounds, so a plain check for below or above the range would let
    // it through.
    EXPECT_DOUBLE_EQ(Settings::GetNumber("Nan", 0.5, 0, 60), 0.5);
    EXPECT_EQ(Settings::GetInt("Word", 1, 0, 9), 1);
    EXPECT_EQ(Settings::GetInt("Ok", 1, 0, 9), 4);
    EXPECT_EQ(Settings::GetInt("Missing", 3, 0, 9), 3);
}

TEST_F(SettingsTest, SwitchesReadTheUsualWordsAndFallBackWithAWarning) {
    WriteFile(R"({"Json": true, "Off": false, "Word": "On", "No": "no", "Bad": "maybe"})");
    // Where a word should be understood, the default passed is the opposite of the expected
    // answer, so falling back would fail the test. For Missing and Bad the default is itself the
    // expected answer.
    EXPECT_TRUE(Settings::GetBool("Json", false));
    EXPECT_FALSE(Settings::GetBool("Off", true));
    EXPECT_TRUE(Settings::GetBool("Word", false));
    EXPECT_FALSE(Settings::GetBool("No", true));
    EXPECT_FALSE(Settings::GetBool("Missing", false));
    EXPECT_TRUE(Settings::GetBool("Bad", true));
    EXPECT_TRUE(log_.Contains("Setting Bad must be true or false", LogType::Warning));
    Settings::Override("Off", "TRUE");  // as --set writes it
    EXPECT_TRUE(Settings::GetBool("Off", false));
}

TEST_F(SettingsTest, ASecretFlagThatIsNotTrueOrFalseIsAnErrorNotACrash) {
    // The flag is a string, a number and an array in turn; the first case also uses an empty key.
    for (const char* text : {R"({"":{"secret":""}})", R"({"K":{"value":"x","secret":1}})",
                             R"({"K":{"value":"x","secret":[true]}})"}) {
        SCOPED_TRACE(text);
        // Without this, the errors of an earlier round would satisfy the checks, as the file name
        // is the same each time.
        log_.Clear();
        WriteFile(text);
        // Index 2 is the first character after the key's opening quote: K, or the closing quote
        // when the key is empty. A flag that cannot be read counts as secret.
        EXPECT_TRUE(Settings::IsSecret(text[2] == 'K' ? "K" : ""));
        EXPECT_TRUE(log_.Contains(file_, LogType::Error));
        EXPECT_TRUE(log_.Contains("\"secret\"", LogType::Error));
    }
}

TEST_F(SettingsTest, AnOversizedFileIsNotReadAndIsNamed) {
    // 2u << 20 is 2097152 bytes, twice the limit. The text is valid JSON, so only its size can be
    // the reason to refuse it.
    WriteFile(R"({"Constant.TimeServer": ")" + std::string(2u << 20, 'x') + R"("})");
    EXPECT_EQ(Settings::Get("Constant.TimeServer"), "");
    EXPECT_TRUE(
        log_.Contains(file_ + " cannot be read (the file is larger than the 1 MB", LogType::Error));
}

// Settings whose readers take a word or an address: a bad value warns with the key and what is
// used instead, as a bad number or switch does.
TEST_F(SettingsTest, BadWordsAndAddressesWarnLikeBadNumbers) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void()> read;
        const char* warning;  // empty: no warning
    };
    // Port 99999 is above 65535, and "time.example:" has a colon with no port after it. The good
    // values between them show that the readers do not warn on everything.
    const Case cases[] = {
        {"GamesServices.Failure", "explode", [] { GamesServicesOptionsFromSettings(); },
         "GamesServices.Failure \"explode\" is not none, not-signed-in or no-network"},
        {"GamesServices.Failure", "no-network", [] { GamesServicesOptionsFromSettings(); }, ""},
        {"Constant.TimeServer", "127.0.0.1:99999", [] { TimeSync::Server(); },
         "Constant.TimeServer \"127.0.0.1:99999\" is not a host or host:port"},
        {"Constant.TimeServer", "time.example:", [] { TimeSync::Server(); },
         "Constant.TimeServer \"time.example:\""},
        {"Constant.TimeServer", "127.0.0.1:123", [] { TimeSync::Server(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        log_.Clear();
        std::string error;
        // Overrides accept known keys only, so this also fails if a case names a key that Settings
        // does not have.
        ASSERT_TRUE(Settings::ApplyOverrides({std::string(c.key) + "=" + c.value}, error));
        c.read();
        // The first character of an empty string is the terminator, which is false, so such a case
        // must log no warning at all.
        if (*c.warning) {
            EXPECT_TRUE(log_.Contains(c.warning, LogType::Warning));
        } else {
            EXPECT_EQ(log_.Count(LogType::Warning), 0);
        }
    }
}

TEST_F(SettingsTest, AMalformedFileLeavesDefaultsWithAnError) {
    // The load fails without throwing, and the key then reads as empty.
    WriteFile("{ not json");
    EXPECT_EQ(Settings::Get("Constant.TimeServer"), "");
    EXPECT_TRUE(log_.Contains("is not a JSON object", LogType::Error));
}

}  // namespace
