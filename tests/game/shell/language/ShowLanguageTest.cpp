// Labels take their keyed text when first active, unless a later choice already showed one.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/language/ShowLanguage.h"
#include "tests/testkit/TestKit.h"

namespace {

// Replaces the entries of the game-wide language table with two known texts. Any other key has no
// text until a test adds one or switches the language.
class ShowLanguageTest : public EngineTest {
protected:
    ShowLanguageTest() {
        GameLogic::LanguageData().descriptionDict = {
            {LanguageType::NotLoginDescription, "Sign in first"},
            {LanguageType::LoadErrorDescription, "Could not load"},
        };
    }
    // The table belongs to GameLogic and outlives the test, so its entries are removed again.
    ~ShowLanguageTest() override { GameLogic::LanguageData().descriptionDict.clear(); }
    // A label with an authored text, inactive until the test wakes it.
    std::pair<Text*, ShowLanguage*> Label(LanguageType authored) {
        GameObject* go = GameObject::Create("Label");
        // Switched off before the components are added, so that ShowLanguage cannot take its text
        // before the test has set its key or made a later choice.
        go->SetActive(false);
        Text* text = go->AddComponent<Text>();
        text->text = "authored";
        ShowLanguage* show = go->AddComponent<ShowLanguage>();
        show->type = authored;
        return {text, show};
    }
};

TEST_F(ShowLanguageTest, TheAuthoredKeyIsShownWhenFirstActive) {
    struct Case {
        LanguageType authored;
        const char* shown;
    };
    // InvalidDescription stands for no key at all and ShareGameDescription for a key without text;
    // both must leave the authored text standing.
    const Case cases[] = {
        {LanguageType::NotLoginDescription, "Sign in first"},
        {LanguageType::InvalidDescription, "authored"},
        {LanguageType::ShareGameDescription, "authored"},  // no text in the table
    };
    for (const Case& c : cases) {
        auto [text, show] = Label(c.authored);
        show->gameObject().SetActive(true);
        // The authored key is applied during a frame, not by SetActive alone.
        Runner().RunFrames(1);
        EXPECT_EQ(text->text, c.shown) << LanguageTypeName(c.authored);
    }
}

TEST_F(ShowLanguageTest, AChoiceBeforeTheFirstFrameWinsOverTheAuthoredKey) {
    auto [text, show] = Label(LanguageType::NotLoginDescription);
    // The choice writes the text at once, even though the label is still inactive. The first frame
    // must then not overwrite it with the authored NotLoginDescription.
    show->SetLanguageType(LanguageType::LoadErrorDescription);
    EXPECT_EQ(text->text, "Could not load");
    show->gameObject().SetActive(true);
    Runner().RunFrames(1);
    EXPECT_EQ(text->text, "Could not load");

    // A key without text keeps what the label shows.
    show->SetLanguageType(LanguageType::ShareGameDescription);
    EXPECT_EQ(text->text, "Could not load");
}

TEST_F(ShowLanguageTest, PickingAnotherLanguageRedrawsLabelsAtOnce) {
    int raised = 0;
    Connection counter = EngineProxy::OnLanguageChange.Subscribe([&] { ++raised; });
    // The first switch raises the event once and loads real texts over the fixture's two; the
    // switch to "ja" below makes the count 2.
    ASSERT_TRUE(GameLogic::LanguageData().SwitchLanguage("en"));
    auto [shown, show] = Label(LanguageType::GoldNotEnoughDescription);
    show->gameObject().SetActive(true);
    auto [away, awayShow] = Label(LanguageType::GoldNotEnoughDescription);
    awayShow->gameObject().SetActive(true);
    Runner().RunFrames(1);
    // An inactive label misses the language change, which is why its text stays English after the
    // switch.
    awayShow->gameObject().SetActive(false);
    EXPECT_EQ(shown->text, "Not enough gold!");

    ASSERT_TRUE(GameLogic::LanguageData().SwitchLanguage("ja"));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(shown->text, "ゴールドが足りません！");  // in the same frame
    EXPECT_EQ(away->text, "Not enough gold!");
    awayShow->gameObject().SetActive(true);  // a label that was away catches up when it returns
    // No frame is run between waking the label and this check: becoming active again is enough to
    // redraw it, unlike the very first time.
    EXPECT_EQ(away->text, "ゴールドが足りません！");

    // The same language again, or one the game does not speak, changes nothing.
    EXPECT_TRUE(GameLogic::LanguageData().SwitchLanguage("JA"));
    EXPECT_FALSE(GameLogic::LanguageData().SwitchLanguage("fr"));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(GameLogic::LanguageData().LanguageCode(), "ja");
}

TEST_F(ShowLanguageTest, FormatsFillTheirPlaceholdersAndBadOnesShowAsTheyStand) {
    GameLogic::LanguageData().descriptionDict[LanguageType::GoldPlayDescription] = "Pay {0} gold?";
    GameLogic::LanguageData().descriptionDict[LanguageType::DevelopmentDescription] = "Odd {3}";
    auto [text, show] = Label(LanguageType::InvalidDescription);
    // The arguments fill the placeholders by index, so {0} takes "900".
    show->SetLanguageType(LanguageType::GoldPlayDescription, {"900"});
    EXPECT_EQ(text->text, "Pay 900 gold?");
    // One argument is given but the format asks for index 3. The raw text is shown and a warning
    // logged, rather than the label going blank.
    show->SetLanguageType(LanguageType::DevelopmentDescription, {"1"});
    EXPECT_EQ(text->text, "Odd {3}");
    EXPECT_TRUE(log_.Contains("is not a format", LogType::Warning));
}

}  // namespace
