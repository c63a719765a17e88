/*
 * Builds a one-page scene that tells the player the data folder is taken and offers a button that
 * quits. Show picks the language, registers the scene with a builder that remembers the folder,
 * then loads it by name. Build reads its texts once, while it makes the panel, so the language
 * must be set before it runs.
 */
#include "game/scenes/FolderInUseScene.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/ui/widgets/UiBuild.h"

namespace FolderInUseScene {

namespace {

using namespace UiBuild;

const Color kNight = Color::FromBytes(18, 34, 38);

// The close button ends the run, as closing the window does.
class QuitOnClick : public Component {
public:
    void Awake() override {
        if (auto* button = gameObject().GetComponent<Button>())
            click_ = button->onClick.Connect([] { Application::Quit(); });
    }

private:
    Connection click_;
};

std::string TextOf(LanguageType key, const std::string& fallback) {
    // The fallback stands in when the table has no text for the key.
    return GameLogic::LanguageData().GetLangugeString(key).value_or(fallback);
}

void Build(const std::string& folder) {
    GameObject* root = GameObject::Create("FolderInUseCanvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>()->Stretch();
    AddImage(*Stretched("Night", *root), nullptr, kNight, true);

    GameObject* panel = Panel(*root, {900, 900}, 60);
    // InvalidDescription is passed because TextOf has already looked the text up, fallback
    // included.
    Ribbon(*panel, TextOf(LanguageType::FolderInUseTitleDescription, "Already playing"),
           LanguageType::InvalidDescription, {0, 30}, 760);
    GameObject* message = Element(NameMessage, *panel, {0.5f, 0.5f}, {0, 40}, {740, 560});
    // The folder is put in after the lookup, so a translation must keep {0} to show it.
    const std::string text = Debug::Format(
        TextOf(LanguageType::FolderInUseDescription,
               "Roost is already running with the data folder {0}. Play on in that window, or "
               "close it and start Roost again."),
        folder);
    AddText(*message, text, 50, Brown, TextAlign::MiddleCenter, false);

    GameObject* close = LabelButton(*panel, NameCloseButton, "Sprites/UI/ButtonGreen", {0.5f, 0},
                                    {0, 110}, {420, 140}, TextOf(LanguageType::OkDescription, "OK"),
                                    LanguageType::InvalidDescription, Color::FromBytes(30, 80, 20));
    // Added once the button is made, because Awake looks for the Button a single time and connects
    // nothing if there is none.
    close->AddComponent<QuitOnClick>();
}

}  // namespace

void Show(const std::string& folder) {
    // The language of this run or of the device: the player's own choice lives in the folder,
    // which this copy leaves alone.
    LanguageData& language = GameLogic::LanguageData();
    language.SwitchLanguage(language.LaunchOrDeviceLanguage());
    // The folder is captured by value: Build runs with the later load, when the caller's string
    // may be gone.
    SceneManager::RegisterScene(Name, [folder](Scene&) { Build(folder); });
    SceneManager::LoadScene(Name);
}

}  // namespace FolderInUseScene
