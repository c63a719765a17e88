// The preference store keeps what was saved, whatever happens to the process or the file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/platform/PlayerPrefs.h"
#include "tests/testkit/TestKit.h"

namespace {

class PlayerPrefsTest : public EngineTest {
protected:
    std::filesystem::path File() const { return DataDir() / "prefs.sqlite"; }
};

TEST_F(PlayerPrefsTest, KeepsTypedValuesAcrossReopen) {
    PlayerPrefs::SetInt("Gold", 120);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("LevelStar", "3,2,1");
    PlayerPrefs::SetInt("Gone", 1);
    PlayerPrefs::DeleteKey("Gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 120);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStar"), "3,2,1");
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    // A value asked for as another kind reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "none"), "none");
}

TEST_F(PlayerPrefsTest, KilledProcessLosesOnlyUnsavedChanges) {
    PlayerPrefs::SetInt("Life", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    pid_t child = fork();
    if (child == 0) {
        PlayerPrefs::SetInt("Life", 4);
        PlayerPrefs::SetInt("Gold", 9);
        _exit(0);  // no save, like a crash
    }
    int status = 0;
    waitpid(child, &status, 0);
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Life"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
}

TEST_F(PlayerPrefsTest, KillDuringSavesLeavesOldOrNewValuesNeverAMix) {
    constexpr int kKeys = 40;
    for (int round = 0; round < 6; ++round) {
        PlayerPrefs::Close();  // the child opens its own connection
        pid_t child = fork();
        if (child == 0) {
            PlayerPrefs::Open(File());
            for (int generation = 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    PlayerPrefs::SetInt("key" + std::to_string(k), generation);
                }
                PlayerPrefs::SetString("text", std::string(2000, static_cast<char>('a' + generation % 26)));
                PlayerPrefs::Save();
            }
        }
        usleep(20000 + round * 15000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        PlayerPrefs::Open(File());
        const int first = PlayerPrefs::GetInt("key0", -1);
        for (int k = 1; k < kKeys; ++k) {
            ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(k), -1), first)
                << "round " << round << ": key" << k << " is from another save";
        }
        if (first > 0) {
            EXPECT_EQ(PlayerPrefs::GetString("text"), std::string(2000, static_cast<char>('a' + first % 26)));
        }
    }
    EXPECT_FALSE(log_.Contains("damaged"));
}

TEST_F(PlayerPrefsTest, DamagedStoreIsSetAsideAndDefaultsUsed) {
    PlayerPrefs::Close();
    std::ofstream(File(), std::ios::binary) << std::string(4096, '\x5a');
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", 7), 7);
    EXPECT_TRUE(log_.Contains("damaged", LogType::Error));
    bool setAside = false;
    for (auto& e : std::filesystem::directory_iterator(DataDir())) {
        setAside |= e.path().filename().string().starts_with("prefs.sqlite.damaged-");
    }
    EXPECT_TRUE(setAside);
    PlayerPrefs::SetInt("Gold", 3);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 3);
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
    const std::string key = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetString(key, "it's fine");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetString(key), "it's fine");
}

}  // namespace
