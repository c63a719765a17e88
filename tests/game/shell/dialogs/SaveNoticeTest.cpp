// Progress that cannot be saved: the notice says so while it lasts, the save is tried again, and
// once the disk lets it, the progress is on disk and the notice says that too and goes.
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SqliteDatabase.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/dialogs/SaveNotice.h"
#include "game/shell/state/PersistData.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono;

class SaveNoticeTest : public EngineTest {
protected:
    SaveNoticeTest() {
        EnsurePersistentSinks();
        notice = GameObject::Find("PopupCanvas")->GetComponent<SaveNotice>();
    }
    // Runs frames until `done`, giving the store's writer real time between them.
    bool RunUntil(const std::function<bool()>& done) {
        for (const auto until = steady_clock::now() + seconds(60); steady_clock::now() < until;) {
            if (done()) return true;
            Runner().RunFrames(1);
            std::this_thread::sleep_for(milliseconds(1));
        }
        return done();
    }
    bool Showing() const { return notice->notice->ActiveSelf(); }
    std::string Says() const { return notice->noticeText->text; }

    SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, SaysWhyWhileSavingFailsAndTriesAgainUntilItIsSaved) {
    PlayerPrefs::SetInt("Gold", 40);
    ASSERT_TRUE(PlayerPrefs::Flush());
    Runner().RunSeconds(2);
    EXPECT_FALSE(Showing());

    // Another program holds the store while the player earns gold.
    auto other = std::make_unique<SqliteDatabase>();
    ASSERT_TRUE(other->Open(PlayerPrefs::FilePath(), milliseconds(0)));
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
    GameLogic::PersistData().AddGold(100);
    ASSERT_TRUE(RunUntil([&] { return Showing(); }));
    EXPECT_NE(Says().find("cannot be saved"), std::string::npos) << Says();
    EXPECT_NE(Says().find("locked"), std::string::npos) << "it says what is wrong: " << Says();
    EXPECT_NE(Says().find("kept in memory"), std::string::npos) << Says();
    // It stays while the store stays locked.
    Runner().RunSeconds(SaveNotice::RetryEvery * 2);
    EXPECT_TRUE(Showing());

    // Free again: the next try saves, with nothing more asked of the player.
    other.reset();
    ASSERT_TRUE(RunUntil([&] { return Says().find("saved again") != std::string::npos; }));
    EXPECT_TRUE(PlayerPrefs::SavesKept());
    SqliteDatabase reader;
    ASSERT_TRUE(reader.Open(PlayerPrefs::FilePath(), milliseconds(1000)));
    SqliteStatement gold(reader, "SELECT ival FROM prefs WHERE key = 'Gold'");
    ASSERT_TRUE(gold.Next());
    EXPECT_EQ(gold.Int(0), GameLogic::PersistData().Gold());
    Runner().RunSeconds(SaveNotice::SavedShownFor + SaveNotice::CheckEvery);
    EXPECT_FALSE(Showing());
}

}  // namespace
