/*
 * Checks how the words of a command line become launch options. Parse hands back a result that
 * tests false when a word is refused, and the error string passed in then holds the reason. The
 * tests go from accepted spellings, through refused words, to the language codes, where the error
 * must also list the choices.
 */
#include "game/shell/startup/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchOptionsTest, ReadsFlagsAndValuesInBothSpellings) {
    std::string error;
    // A value may be the next word or follow an equals sign. The value of --set has an equals sign
    // of its own and still counts as one setting.
    auto o = LaunchOptions::Parse(
        {"--headless", "--data-dir", "/tmp/x", "--level=12", "--seed", "7", "--set",
         "Constant.TimeServer=localhost:1234", "--debug-overlay", "--skill", "0.6", "--boosters"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->debugOverlay);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->level, 12);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->skill, 0.6f);
    EXPECT_TRUE(o->boosters);
    ASSERT_EQ(o->settings.size(), 1u);
}

TEST(LaunchOptionsTest, RejectsWhatItDoesNotKnow) {
    // "0" is a number but no valid level, and 1.5 and -0.1 lie just outside the skill range. "nan"
    // needs its own row because comparisons with NaN are false, so a check for too low or too high
    // would let it pass.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--nope"},
                                         {"--level"},
                                         {"--level", "x"},
                                         {"--level", "0"},
                                         {"--headless=1"},
                                         {"--platform", "amiga"},
                                         {"--set", "novalue"},
                                         {"stray"},
                                         {"--skill", "1.5"},
                                         {"--skill", "-0.1"},
                                         {"--skill", "high"},
                                         {"--skill", "nan"}}) {
        std::string error;
        EXPECT_FALSE(LaunchOptions::Parse(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(LaunchOptionsTest, TakesTheKnownLanguagesAndRefusesOthersWithTheList) {
    std::string error;
    // The result is the listed code, not the text given: "zh_tw" comes back as "zh-TW" and "EN" as
    // "en".
    for (auto [given, code] : {std::pair{"ja", "ja"},
                               {"zh-CN", "zh-CN"},
                               {"zh_tw", "zh-TW"},
                               {"EN", "en"},
                               {"ko", "ko"}}) {
        auto o = LaunchOptions::Parse({"--language", given}, error);
        ASSERT_TRUE(o) << given << ": " << error;
        EXPECT_EQ(o->language, code);
    }
    for (const char* bad : {"fr", "zh", "", "japanese"}) {
        // Emptied each round, so the list found below must come from this call.
        error.clear();
        EXPECT_FALSE(LaunchOptions::Parse({std::string("--language=") + bad}, error)) << bad;
        EXPECT_NE(error.find("en, zh-CN, zh-TW, ko, ja"), std::string::npos) << error;
    }
}

}  // namespace
