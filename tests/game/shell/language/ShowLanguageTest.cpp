// Labels take their keyed text when first active, unless a later choice already showed one.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/language/ShowLanguage.h"
#include "tests/testkit/TestKit.h"

namespace {

class ShowLanguageTest : public EngineTest {
protected:
    ShowLanguageTest() {
        GameLogic::LanguageData().descriptionDict = {
            {LanguageType::NotLoginDescription, "Sign in first"},
            {LanguageType::LoadErrorDescription, "Could not load"},
        };
    }
    ~ShowLanguageTest() override { GameLogic::LanguageData().descriptionDict.clear(); }
    // A label with an authored text, inactive until the test wakes it.
    std::pair<Text*, ShowLanguage*> Label(LanguageType authored) {
        GameObject* go = GameObject::Create("Label");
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
    const Case cases[] = {
        {LanguageType::NotLoginDescription, "Sign in first"},
        {LanguageType::InvalidDescription, "authored"},
        {LanguageType::ShareGameDescription, "authored"},  // no text in the table
    };
    for (const Case& c : cases) {
        auto [text, show] = Label(c.authored);
        show->gameObject().SetActive(true);
        Runner().RunFrames(1);
        EXPECT_EQ(text->text, c.shown) << LanguageTypeName(c.authored);
    }
}

TEST_F(ShowLanguageTest, AChoiceBeforeTheFirstFrameWinsOverTheAuthoredKey) {
    auto [text, show] = Label(LanguageType::NotLoginDescription);
    show->SetLanguageType(LanguageType::LoadErrorDescription);
    EXPECT_EQ(text->text, "Could not load");
    show->gameObject().SetActive(true);
    Runner().RunFrames(1);
    EXPECT_EQ(text->text, "Could not load");

    // A key without text keeps what the label shows.
    show->SetLanguageType(LanguageType::ShareGameDescription);
    EXPECT_EQ(text->text, "Could not load");
}

}  // namespace
