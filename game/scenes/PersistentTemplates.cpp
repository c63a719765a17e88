/*
 * Builds the four objects that outlive scene loads and makes sure each exists only once.
 * RegisterPersistentTemplates ties each builder to a path and an object name; the two Ensure
 * functions register first, look a template up by path, skip it when an object of its name is
 * already there, and mark a new one to survive. The three canvas builders create their children
 * first, then hand pointers to them to the component that works them, so these references stay
 * inside one object tree. The layers stack by sorting order: dialogs at 100, messages at 110, the
 * switch mask and loading indicator at 300.
 */
#include "game/scenes/PersistentTemplates.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/diagnostics/AppAnalyticsManager.h"
#include "game/diagnostics/LogWriter.h"
#include "game/diagnostics/UsageReporter.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/dialogs/PopupMessage.h"
#include "game/shell/dialogs/SaveNotice.h"
#include "game/shell/sound/SoundPlayer.h"
#include "game/shell/startup/LogicManager.h"
#include "game/shell/switching/MultitaskParallelism.h"
#include "game/shell/switching/SwitchManager.h"
#include "game/ui/input/KeyControls.h"

namespace {

// Keys for looking the templates up. The objects themselves go by the shorter names given in
// RegisterPersistentTemplates, and the check for an existing object uses those.
constexpr const char* kSoundPlayer = "Persistent/SoundPlayer";
constexpr const char* kDialogCanvas = "Persistent/DialogCanvas";
constexpr const char* kPopupCanvas = "Persistent/PopupCanvas";
constexpr const char* kGameImmortal = "Persistent/GameImmortal";

// The result can be empty. LoadSeries tests for that; the single fields in BuildSoundPlayer take
// whatever comes back.
SoundPlayer::Clip LoadClip(const std::string& path) {
    return AssetStore::Instance().Load<AudioClip>(path);
}

// Loads numbered clips "<folder>/1", "<folder>/2" and so on, until a number cannot be located. The
// numbering must start at 1 and have no gaps: with 1, 2 and 4 present, the series ends after 2. An
// empty folder gives an empty list.
std::vector<SoundPlayer::Clip> LoadSeries(const std::string& folder) {
    std::vector<SoundPlayer::Clip> clips;
    for (int n = 1;; ++n) {
        const std::string path = folder + "/" + std::to_string(n);
        if (AssetStore::Instance().Locate(path).empty()) break;
        // A clip that is located but does not load is left out without ending the series, so later
        // clips move down: if 2 of 1 to 3 fails, clip 3 lands at index 1.
        if (auto clip = LoadClip(path)) clips.push_back(std::move(clip));
    }
    return clips;
}

void BuildSoundPlayer(GameObject& root) {
    auto* player = root.AddComponent<SoundPlayer>();
    // Effects get a mixer group apart from the "Music" group made in BuildGameImmortal, so the
    // lowered volume there leaves them at their own level.
    player->output = std::make_shared<AudioMixerGroup>("Sound");
    player->ButtonClick = LoadClip("Sounds/ButtonClick");
    player->DialogAlert = LoadClip("Sounds/DialogAlert");
    player->ReadyBall = LoadClip("Sounds/ReadyBall");
    player->ShootBall = LoadClip("Sounds/ShootBall");
    player->BallFuse = LoadClip("Sounds/BallFuse");
    player->BallChange = LoadClip("Sounds/BallChange");
    player->BallDevour = LoadClip("Sounds/BallDevour");
    player->BallBreak = LoadClip("Sounds/BallBreak");
    player->Complite = LoadClip("Sounds/Complite");
    player->Failure = LoadClip("Sounds/Failure");
    player->GameOver = LoadClip("Sounds/GameOver");
    player->GameFaiure = LoadClip("Sounds/GameFailure");
    player->BallCombo = LoadSeries("Sounds/BallCombo");
    player->BabySmile = LoadSeries("Sounds/BabySmile");
    player->NiceEffect = LoadClip("Sounds/NiceEffect");
    player->PerfactEffect = LoadClip("Sounds/PerfactEffect");
    player->FallDestory = LoadClip("Sounds/FallDestory");
    player->BallBlast = LoadClip("Sounds/BallBlast");
    player->BoosterUse = LoadClip("Sounds/BoosterUse");
}

// Returns the rectangle so that a caller can inset it afterwards through sizeDelta, which for a
// stretched rectangle is the difference from its parent's size.
RectTransform* Stretched(GameObject& o) {
    auto* rect = o.AddComponent<RectTransform>();
    rect->Stretch();
    return rect;
}

void BuildDialogCanvas(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    // Above the lobby's canvas, which sorts at 10, and below the messages at 110, so a message can
    // still be read over an open dialog.
    canvas->sortingOrder = 100;
    Stretched(root);
    // The mask dims the game and catches every touch that misses the dialog.
    GameObject* mask = GameObject::Create("Mask", &root);
    Stretched(*mask);
    mask->AddComponent<Image>()->color = Color(0.05f, 0.04f, 0.12f, 0.72f);
    auto* layer = root.AddComponent<DialogCanvas>();
    layer->mask = mask;
    root.AddComponent<KeyControls>();
}

void BuildPopupCanvas(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = 110;
    Stretched(root);
    GameObject* popup = GameObject::Create("Popup", &root);
    auto* rect = popup->AddComponent<RectTransform>();
    // Both anchors are the same point, so sizeDelta is the panel's full size, 860 by 220, whatever
    // the screen measures.
    rect->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
    rect->sizeDelta = {860, 220};
    auto* panel = popup->AddComponent<Image>();
    panel->sprite = AssetStore::Instance().Load<Texture>("Sprites/UI/Panel");
    panel->color = Color(1, 1, 1, 0.96f);
    panel->raycastTarget = false;  // a message never blocks play
    GameObject* label = GameObject::Create("Text", popup);
    // Negative values shrink the label inside the panel: 860 - 90 by 220 - 60 leaves 770 by 160
    // for the text, and bestFit fits the message into that.
    Stretched(*label)->sizeDelta = {-90, -60};
    auto* text = label->AddComponent<Text>();
    text->fontSize = 54;
    text->color = Color(0.28f, 0.17f, 0.10f, 1);
    text->bestFit = true;
    text->raycastTarget = false;
    // Sits on the root rather than on the panel, so switching the panel off does not switch off
    // the component that controls it.
    auto* message = root.AddComponent<PopupMessage>();
    message->popup = popup;
    message->popupText = text;

    // Along the top, over the lobby's strips and the level's bar: it stays up for as long as
    // saving fails, and never takes a touch.
    GameObject* strip = GameObject::Create("SaveNotice", &root);
    auto* stripRect = strip->AddComponent<RectTransform>();
    // Anchored across the whole top edge with the pivot at the top: a width of -40 leaves the
    // strip 40 narrower than the screen, and the offset of -20 puts its top 20 below the edge.
    stripRect->SetAnchors({0, 1}, {1, 1}, {0.5f, 1});
    stripRect->sizeDelta = {-40, 250};
    stripRect->SetAnchoredPosition({0, -20});
    auto* plate = strip->AddComponent<Image>();
    plate->sprite = AssetStore::Instance().Load<Texture>("Sprites/UI/Panel");
    // Sliced, so the corners of the panel picture keep their shape while the strip grows with the
    // screen's width.
    plate->type = Image::Type::Sliced;
    plate->borderLeft = plate->borderRight = plate->borderTop = plate->borderBottom = 60;
    plate->color = Color(1, 0.86f, 0.80f, 0.97f);
    plate->raycastTarget = false;
    GameObject* stripLabel = GameObject::Create("Text", strip);
    Stretched(*stripLabel)->sizeDelta = {-90, -50};
    auto* stripText = stripLabel->AddComponent<Text>();
    stripText->fontSize = 40;
    stripText->color = Color(0.45f, 0.08f, 0.06f, 1);
    stripText->bestFit = true;
    stripText->raycastTarget = false;
    auto* saveNotice = root.AddComponent<SaveNotice>();
    saveNotice->notice = strip;
    saveNotice->noticeText = stripText;
}

// The carrier of the long-lived components: the log file, the usage report, the app analytics,
// the configuration and sign-in manager, the scene switcher with its mask, music and loading
// indicator, and the ad manager.
void BuildGameImmortal(GameObject& root) {
    // First, so that the log file holds what the others say when they wake.
    root.AddComponent<LogWriter>();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = 300;  // over dialogs and messages: a switch darkens everything
    Stretched(root);

    GameObject* maskObject = GameObject::Create("GlobalMask", &root);
    Stretched(*maskObject);
    auto* mask = maskObject->AddComponent<Image>();
    // Starts fully transparent, and inactive besides, so the mask neither darkens the first scene
    // nor takes its touches. The switcher receives this image below.
    mask->color = Color(0.02f, 0.02f, 0.06f, 0);
    maskObject->SetActive(false);

    // Created after the mask and under the same root, so the spinner draws over the darkened
    // screen.
    GameObject* indicator = GameObject::Create("Loading", &root);
    Stretched(*indicator);
    GameObject* spinner = GameObject::Create("Spinner", indicator);
    auto* spinnerRect = spinner->AddComponent<RectTransform>();
    spinnerRect->SetAnchors({1, 0}, {1, 0});
    spinnerRect->sizeDelta = {120, 120};
    spinnerRect->SetAnchoredPosition({-110, 150});
    auto* spinnerImage = spinner->AddComponent<Image>();
    spinnerImage->sprite = AssetStore::Instance().Load<Texture>("Sprites/UI/Spinner");
    spinnerImage->raycastTarget = false;
    spinner->AddComponent<Spin>();
    auto* loading = indicator->AddComponent<Loading>();
    loading->loading = spinner;
    indicator->SetActive(false);

    auto* music = root.AddComponent<AudioSource>();
    music->loop = true;
    music->outputAudioMixerGroup = std::make_shared<AudioMixerGroup>("Music");
    // The music sits under the effects: 6 dB down, every shot, pop and chime stands out of it.
    music->outputAudioMixerGroup->volume = 0.5f;
    // The game opens in the lobby, so its music is there from the first frame; every switch
    // exchanges it after that.
    music->SetClip(LoadClip("LobbyMusic"));

    root.AddComponent<UsageReporter>();
    root.AddComponent<AppAnalyticsManager>();
    root.AddComponent<LogicManager>();
    root.AddComponent<MultitaskParallelism>();
    root.AddComponent<AdsManager>();
    // Added last because it needs the mask, the music source and the indicator built above.
    auto* switcher = root.AddComponent<SwitchManager>();
    switcher->globalMask = mask;
    switcher->groundMusic = music;
    switcher->loading = indicator;
}

}  // namespace

void RegisterPersistentTemplates() {
    ObjectTemplate::Register(kGameImmortal, "GameImmortal", BuildGameImmortal);
    ObjectTemplate::Register(kSoundPlayer, "SoundPlayer", BuildSoundPlayer);
    ObjectTemplate::Register(kDialogCanvas, "DialogCanvas", BuildDialogCanvas);
    ObjectTemplate::Register(kPopupCanvas, "PopupCanvas", BuildPopupCanvas);
}

// False has three causes: no template, a layer that already exists, or a failed instantiation. It
// therefore does not tell a caller that the layer is absent.
bool EnsureDialogLayer() {
    RegisterPersistentTemplates();
    auto tmpl = ObjectTemplate::Find(kDialogCanvas);
    if (!tmpl || GameObject::Find(tmpl->Name())) return false;
    GameObject* o = GameObject::Instantiate(*tmpl);
    if (o) GameObject::DontDestroyOnLoad(o);
    return o != nullptr;
}

// Can be called repeatedly, since each object is checked on its own. A fresh start gives 4, a call
// after EnsureDialogLayer made its layer gives 3, and a call with all present gives 0. An object
// that cannot be made is skipped and not counted.
int EnsurePersistentSinks() {
    RegisterPersistentTemplates();
    int made = 0;
    // The carrier comes last, so the sound, dialog and message objects are there before its
    // components are created.
    for (const char* path : {kSoundPlayer, kDialogCanvas, kPopupCanvas, kGameImmortal}) {
        auto tmpl = ObjectTemplate::Find(path);
        if (!tmpl || GameObject::Find(tmpl->Name())) continue;
        if (GameObject* o = GameObject::Instantiate(*tmpl)) {
            GameObject::DontDestroyOnLoad(o);
            ++made;
        }
    }
    return made;
}
