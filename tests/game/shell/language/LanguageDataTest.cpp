// The language table: the file of the device language, the line rules, and the five shipped
// files.
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"
#include "tests/testkit/TestKit.h"

namespace {

// Loads language tables by running their tasks on a component, then checks which file is chosen,
// how its lines become entries and how labels take up the text. Tests of the line rules write
// their own file to a temporary folder that replaces the asset store's roots, while the others
// read the shipped files. The roots and the shared table's launch language are global state, so
// they are put back after use.
struct Host : Component {};

class LanguageDataTest : public EngineTest {
protected:
    // Copies the roots before a test can call WriteFile, which replaces them, so the destructor
    // has the first list to restore.
    LanguageDataTest() : roots_(AssetStore::Instance().Roots()) {
        host_ = GameObject::Create("Host")->AddComponent<Host>();
    }
    ~LanguageDataTest() override {
        AssetStore::Instance().SetRoots(roots_);
        // Files read from the private folder could otherwise be served to a later test asking for
        // the same name.
        AssetStore::Instance().ClearCache();
    }
    // Runs a loading task to its end.
    void Run(Task task) {
        TaskHandle h = host_->StartTask(std::move(task));
        // The assertion leaves only Run: after a time-out the test is marked failed, but the
        // caller goes on to its own checks.
        ASSERT_TRUE(Runner().RunUntil([&] { return !h.IsRunning(); }, 5));
    }
    // Serves "Language/<name>" from a private folder with these bytes.
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(files_.Path() / "Language");
        // Binary mode keeps the line ends exactly as given, which the line rules depend on. The
        // temporary stream closes with this statement, so the bytes are written before anything
        // loads them.
        std::ofstream(files_.Path() / "Language" / (name + ".txt"), std::ios::binary) << bytes;
        AssetStore::Instance().SetRoots({files_.Path()});
        AssetStore::Instance().ClearCache();
    }

    std::vector<std::filesystem::path> roots_;
    TempDir files_;
    Host* host_ = nullptr;
};

TEST_F(LanguageDataTest, TheSystemLanguageChoosesTheFile) {
    struct Case {
        const char* locale;
        const char* file;
    };
    // For Chinese the region or script picks the file, and a bare "zh" gets the simplified one.
    // Languages without a file of their own get "default".
    const Case cases[] = {
        {"ja_JP.UTF-8", "ja"},      {"ko_KR", "ko"},
        {"zh_CN.UTF-8", "zh-cn"},   {"zh", "zh-cn"},
        {"zh_TW", "zh-tw"},         {"zh-Hant", "zh-tw"},
        {"fr_FR.UTF-8", "default"}, {"en_US", "default"},
        {"pt_BR", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(LanguageData::FileNameFor(Application::ParseLanguage(c.locale)), c.file)
            << c.locale;
    }
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    LanguageData table;
    Run(table.LoadLanguageData());
    EXPECT_EQ(table.GetLangugeString(LanguageType::GoldNotEnoughDescription),
              "ゴールドが足りません！");
}

TEST_F(LanguageDataTest, TheCommandLineWinsOverTheStoredChoiceWhichWinsOverTheDevice) {
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    // A new table is enough here, because the choice comes from state outside it: the device
    // language and the stored code.
    EXPECT_EQ(LanguageData().ChosenLanguage(), "ja");
    GameLogic::PersistData().SetLanguageCode("ko");
    EXPECT_EQ(LanguageData().ChosenLanguage(), "ko");
    LanguageData table;
    // All three sources now disagree: zh-TW at launch, ko stored, ja on the device.
    table.SetLaunchLanguage("zh-TW");
    Run(table.LoadLanguageData());
    EXPECT_EQ(table.LanguageCode(), "zh-TW");
    EXPECT_EQ(Application::TextLanguage(), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(table.GetLangugeString(LanguageType::GoldNotEnoughDescription), "金幣不足！");
}

TEST_F(LanguageDataTest, LabelsUpBeforeTheFirstTableCameTakeItOnceItIsLoaded) {
    // The lobby's labels draw themselves in its first frame, before start-up has read the file.
    GameLogic::LanguageData().SetLaunchLanguage("ja");
    GameLogic::LanguageData().descriptionDict.clear();
    GameObject* label = GameObject::Create("Play");
    Text* text = label->AddComponent<Text>();
    text->text = "Play";
    label->AddComponent<ShowLanguage>()->type = LanguageType::PlayDescription;
    Runner().RunFrames(1);
    // With the table empty, the label keeps its own text instead of going blank.
    EXPECT_EQ(text->text, "Play");
    Run(GameLogic::LanguageData().LoadLanguageData());
    EXPECT_EQ(text->text, "プレイ");
    GameLogic::LanguageData().descriptionDict.clear();
    GameLogic::LanguageData().SetLaunchLanguage("");
}

TEST_F(LanguageDataTest, LinesFollowTheSplittingRules) {
    // The last line has no line end and must still be read. The key "  7 " loses its spaces and is
    // taken as a number, while the text after the mark keeps its leading space.
    WriteFile("test",
              "NotLoginDescription=Please sign in\r\n"
              "\r\n"
              "NoSuchKey=skipped\r\n"
              "LoadErrorDescription==Two marks count as one\r\n"
              "DevelopmentDescription=a=b\r\n"  // the text holds "=": lost
              "  7 = Seven, with its spaces\r\n"
              "notlogindescription=wrong case\r\n"
              "GoldPlayDescription=Pay {0} gold?");
    LanguageData table;
    Run(table.LoadData("test"));
    EXPECT_EQ(table.GetLangugeString(LanguageType::NotLoginDescription), "Please sign in");
    EXPECT_EQ(table.GetLangugeString(LanguageType::LoadErrorDescription), "Two marks count as one");
    EXPECT_FALSE(table.GetLangugeString(LanguageType::DevelopmentDescription));
    EXPECT_EQ(table.GetLangugeString(LanguageType::LevelLimitDescription),
              " Seven, with its spaces");
    EXPECT_EQ(table.GetLangugeString(LanguageType::GoldPlayDescription), "Pay {0} gold?");
    // Of seven lines with text, the unknown key, the second "=" inside a text and the wrong-case
    // key add nothing, which leaves four.
    EXPECT_EQ(table.descriptionDict.size(), 4u);
}

TEST_F(LanguageDataTest, AKeyGivenTwiceKeepsItsFirstTextAndARunawayTextIsLeftOut) {
    WriteFile("test",
              "NotLoginDescription=first\r\n"
              "NotLoginDescription=second\r\n"
              "LoadErrorDescription=" +
                  std::string(200000, 'w') +
                  "\r\n"
                  "GoldPlayDescription=" +
                  std::string(LanguageData::MaxTextLength, 'g'));
    LanguageData table;
    Run(table.LoadData("test"));
    EXPECT_EQ(table.GetLangugeString(LanguageType::NotLoginDescription), "first");
    EXPECT_TRUE(log_.Contains("NotLoginDescription is given twice", LogType::Warning));
    EXPECT_FALSE(table.GetLangugeString(LanguageType::LoadErrorDescription));
    EXPECT_TRUE(
        log_.Contains("text of LoadErrorDescription is 200000 bytes long", LogType::Warning));
    // The limit is inclusive: a text of exactly MaxTextLength bytes is kept, and the line left out
    // before it does not stop the reading.
    EXPECT_EQ(table.GetLangugeString(LanguageType::GoldPlayDescription)->size(),
              LanguageData::MaxTextLength);
}

TEST_F(LanguageDataTest, BareLineFeedsMakeOneLineAndMissingFilesLeaveTheTableAlone) {
    WriteFile("lf", "NotLoginDescription=Sign in\nLoadErrorDescription=Failed\n");
    LanguageData table;
    Run(table.LoadData("lf"));
    // Splitting at the bare line feeds would give two entries.
    EXPECT_LE(table.descriptionDict.size(), 1u);

    // The byte order mark must be dropped, or it would stick to the first key and the key would
    // not match.
    WriteFile("good", "\xEF\xBB\xBFNotLoginDescription=Sign in\r\n");
    LanguageData kept;
    Run(kept.LoadData("good"));
    Run(kept.LoadData("missing"));
    EXPECT_EQ(kept.GetLangugeString(LanguageType::NotLoginDescription), "Sign in");
    EXPECT_FALSE(kept.GetLangugeString(LanguageType::InvalidDescription));
}

TEST_F(LanguageDataTest, EveryShippedFileHasATextForEveryKey) {
    for (const char* name : {"default", "zh-cn", "zh-tw", "ko", "ja"}) {
        LanguageData table;
        Run(table.LoadData(name));
        for (LanguageType key : kLanguageKeys) {
            auto text = table.GetLangugeString(key);
            ASSERT_TRUE(text.has_value()) << name << " " << LanguageTypeName(key);
            EXPECT_FALSE(text->empty()) << name << " " << LanguageTypeName(key);
        }
        // Every key was found above, so an equal size means there are no extra entries.
        EXPECT_EQ(table.descriptionDict.size(), std::size(kLanguageKeys)) << name;
        // A translation without the placeholder would have nowhere to show the amount.
        EXPECT_NE(table.GetLangugeString(LanguageType::GoldPlayDescription)->find("{0}"),
                  std::string::npos)
            << name;
    }
    // Covers all five loads: a repeated key or an overlong text would have logged a warning.
    EXPECT_EQ(log_.Count(LogType::Warning), 0);
}

}  // namespace
