#include "game/ui/hud/HudTemplates.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsLoader.h"
#include "game/buttons/DelayClick.h"
#include "game/buttons/OperationLocker.h"
#include "game/core/Constant.h"
#include "game/shell/language/LanguageType.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/ui/hud/AboveBanner.h"
#include "game/ui/hud/BoosterButton.h"
#include "game/ui/hud/GamePopup.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HiddenPetMarkers.h"
#include "game/ui/hud/HudLabels.h"
#include "game/ui/hud/IconAnchor.h"
#include "game/ui/hud/ScoreChange.h"
#include "game/ui/hud/StepCtrl.h"
#include "game/ui/hud/TargetChange.h"
#include "game/ui/result/ResultButtons.h"
#include "game/ui/result/ResultLabels.h"
#include "game/ui/result/ResultStar.h"
#include "game/ui/widgets/UiBuild.h"

namespace Hud {

GameObject* FindBelow(GameObject& root, const char* name) {
    for (Transform* child : root.transform().Children()) {
        GameObject& o = child->gameObject();
        if (o.Name() == name) return &o;
        if (GameObject* found = FindBelow(o, name)) return found;
    }
    return nullptr;
}

const char* BoosterButtonName(BoosterType type) {
    switch (type) {
        case BoosterType::RainbowPearl:
            return "RainbowPearlButton";
        case BoosterType::BlastBall:
            return "BlastBallButton";
        case BoosterType::FiveMoreBalls:
            return "FiveMoreBallsButton";
    }
    return "BoosterButton";
}

}  // namespace Hud

namespace {

// ---- Look ----

using namespace UiBuild;

// Under the dialogs and messages of the persistent layers, which open over a level too.
constexpr int kCanvasOrder = 10;
// The shows stand over everything on the board (balls, pets, their effects).
constexpr int kEffectOrder = 200;

// ---- Motion ----

// Sweeps in from the left edge and overshoots a little.
void SweepIn(GameObject& o, float y) {
    AnimationClip sweep("sweep");
    sweep.SetCurve("", AnimatedProperty::PositionX,
                   Keys({Keyframe(0, -1300), Keyframe(0.28f, 36), Keyframe(0.4f, 0)}));
    sweep.SetCurve("", AnimatedProperty::PositionY, AnimationCurve::Constant(0, 0.4f, y));
    auto* anim = o.AddComponent<ClipAnimation>();
    anim->AddClip(std::move(sweep));
    anim->playAutomatically = true;
}

// ---- Top bar ----

void BuildGoalCounter(GameObject& canvas) {
    // Its left end stands just right of the goal icon, which is part of the world.
    GameObject* counter =
        Element(Hud::NameGoalCounter, canvas, {0, 0}, {0, 0}, {190, 96}, {0, 0.5f});
    counter->transform().SetLocalScale(0.8f);
    AddPlate(*counter, NightPlate);
    auto* anchor = counter->AddComponent<IconAnchor>();
    anchor->targetName = "Target_Icon";
    anchor->worldOffset = {0.44f, 0};
    GameObject* label = Stretched("Count", *counter, 10);
    Outline(*AddText(*label, "0/0", 64, Cream), Ink, 3);
    label->AddComponent<TargetChange>();
}

GameObject* Marker(GameObject& bar, int index) {
    GameObject* marker =
        Element(("Star" + std::to_string(index + 1)).c_str(), bar, {0.5f, 0.5f}, {0, 0}, {34, 34});
    AddImage(*marker, "Sprites/UI/StarEmpty");
    GameObject* lit = Stretched("Lit", *marker, -3);
    AddImage(*lit, "Sprites/UI/StarFull");
    PopIn(*lit, 2.2f, 0.3f);
    lit->SetActive(false);
    marker->AddComponent<StepCtrl>()->star = lit;
    return marker;
}

void BuildScorePanel(GameObject& canvas) {
    // Kept to the upper part of the canopy: the strip of leaves under it holds the badges of the
    // pets hidden up there.
    GameObject* panel =
        Element(Hud::NameScorePanel, canvas, {1, 1}, {-24, -12}, {700, 146}, {1, 1});
    AddPlate(*panel, NightPlate);

    GameObject* level = Element(Hud::NameLevelLabel, *panel, {0, 1}, {44, -10}, {300, 64}, {0, 1});
    Outline(*AddText(*level, "Level {0}", 46, Cream, TextAlign::MiddleLeft), Ink, 3);
    level->AddComponent<ShowLanguage>();
    level->AddComponent<LevelTitle>();

    // The score label sits on the same object as the score bar's driver.
    GameObject* score = Element(Hud::NameScore, *panel, {1, 1}, {-44, -10}, {340, 64}, {1, 1});
    Outline(*AddText(*score, "0/0", 46, Color::White(), TextAlign::MiddleRight), Ink, 3);
    auto* change = score->AddComponent<ScoreChange>();

    // The bar is laid out in its own units, 280 across as the markers' row expects, and scaled
    // up to the panel.
    GameObject* barObject =
        Element(Hud::NameScoreBar, *panel, {0.5f, 0}, {0, 44}, {ScoreChange::MarkerSpan, 22});
    barObject->transform().SetLocalScale(2.1f);
    AddImage(*barObject, "Sprites/UI/ProgressFrame");
    auto* bar = barObject->AddComponent<Slider>();
    // The bar only shows the score: no dragging, and no greyed look for that.
    bar->SetInteractable(false);
    bar->transition = Selectable::Transition::None;
    // The fill is cut to the score rather than squeezed: a mask the slider sizes over a
    // full-length picture.
    GameObject* fill = Stretched("Fill", *barObject);
    fill->AddComponent<RectMask>();
    GameObject* fillPicture = GameObject::Create("FillPicture", fill);
    auto* fillRect = fillPicture->AddComponent<RectTransform>();
    fillRect->SetAnchors({0, 0}, {0, 1}, {0, 0.5f});
    fillRect->sizeDelta = {ScoreChange::MarkerSpan, 0};
    AddImage(*fillPicture, "Sprites/UI/ProgressFill");
    bar->fillRect = fill->GetComponent<RectTransform>();

    change->progressSld = bar;
    // The markers are made from the top threshold down, so a lower one draws over a higher: should
    // two thresholds lie close together (the tuner keeps them apart, a hand-edited level may
    // not), the star already won shows over the one still to win instead of under it.
    GameObject* markers[3];
    for (int i = 2; i >= 0; --i)
        markers[i] = Marker(*barObject, i);
    for (GameObject* marker : markers)
        change->starList.push_back(marker);
}

// ---- Boosters ----

// Each booster's button in the strip under the launcher: its picture on a round plate, the
// number owned on a green badge at the top right, the price in gold on a tag below.
void BuildBoosterButton(GameObject& strip, BoosterType type, float x) {
    GameObject* button =
        Element(Hud::BoosterButtonName(type), strip, {0, 0.5f}, {x, 0}, {170, 170});
    Image* plate = AddImage(*button, "Sprites/UI/BoosterPlate", Color::White(), true);
    auto* press = button->AddComponent<Button>();
    press->targetGraphic = plate;
    press->disabledColor = Color(0.62f, 0.62f, 0.7f, 0.85f);
    button->AddComponent<DelayClick>();
    auto* booster = button->AddComponent<BoosterButton>();
    booster->type = type;

    GameObject* icon = Element("Icon", *button, {0.5f, 0.5f}, {0, 14}, {112, 112});
    booster->icon = AddImage(*icon, BoosterPicture(type));
    if (type == BoosterType::FiveMoreBalls) {
        GameObject* more = Element("More", *icon, {0.5f, 0.5f}, {-4, -30}, {110, 60});
        Outline(*AddText(*more, "+5", 50, Color::White()), Ink, 4);
    }

    GameObject* tag = Element("Price", *button, {0.5f, 0}, {0, 4}, {150, 56});
    AddPlate(*tag, Color(0.16f, 0.10f, 0.06f, 0.92f));
    GameObject* coin = Element("Coin", *tag, {0, 0.5f}, {6, 0}, {46, 46}, {0, 0.5f});
    AddImage(*coin, "Sprites/UI/Coin");
    GameObject* amount = Element("Amount", *tag, {0, 0.5f}, {54, 0}, {88, 50}, {0, 0.5f});
    booster->price = AddText(*amount, "0", 38, Gold, TextAlign::MiddleLeft);

    GameObject* badge = Element("Owned", *button, {1, 1}, {-8, -8}, {58, 58});
    AddImage(*badge, "Sprites/UI/Badge");
    GameObject* count = Stretched("Count", *badge, 4);
    Outline(*AddText(*count, "0", 36, Color::White()), Color(0.05f, 0.28f, 0.08f, 1), 3);
    booster->ownedBadge = badge;
    booster->owned = count->GetComponent<Text>();
}

void BuildBoosters(GameObject& canvas) {
    // The strip in the soil under the launcher, left of the way home.
    GameObject* strip =
        Element(Hud::NameBoosterStrip, canvas, {0, 0}, {0, 130}, {640, 190}, {0, 0.5f});
    strip->AddComponent<AboveBanner>();
    float x = 110;
    for (BoosterType type : kBoosterTypes) {
        BuildBoosterButton(*strip, type, x);
        x += 200;
    }
}

// "Won with boosters" and the boosters' pictures, on the success page.
void BuildWonWithBoosters(GameObject& panel) {
    GameObject* mark = Element(Hud::NameWonWithBoosters, panel, {0.5f, 0.5f}, {0, -232}, {700, 56});
    mark->AddComponent<WonWithBoosters>();
    GameObject* label = Element("Label", *mark, {0, 0.5f}, {0, 0}, {470, 56}, {0, 0.5f});
    AddText(*label, "Won with boosters", 38, Brown, TextAlign::MiddleRight);
    Localised(*label, LanguageType::WonWithBoostersDescription);
    float x = 490;
    for (BoosterType type : kBoosterTypes) {
        GameObject* icon =
            Element(BoosterTypeName(type), *mark, {0, 0.5f}, {x, 0}, {56, 56}, {0, 0.5f});
        AddImage(*icon, BoosterPicture(type));
        x += 62;
    }
}

// ---- Pages ----

// The level's number on a result page.
void PageLevelLabel(GameObject& panel) {
    GameObject* level = Element(Hud::NameLevelLabel, panel, {0.5f, 1}, {0, -150}, {600, 70});
    AddText(*level, "Level:{0}", 50, Brown);
    level->AddComponent<ShowLanguage>();
    level->AddComponent<LevelNumber>();
}

// The attempt's score on a result page.
void PageScoreLabel(GameObject& panel, float y) {
    GameObject* score = Element(Hud::NameScoreLabel, panel, {0.5f, 0.5f}, {0, y}, {600, 64});
    Outline(*AddText(*score, "Score {0}", 50, Color::White()), Brown, 4);
    score->AddComponent<ShowLanguage>();
    score->AddComponent<LevelScore>();
}

void BuildTargetStrip(GameObject& canvas, GameUI& ui) {
    GameObject* strip = Element(Constant::TargetStrip, canvas, {0.5f, 0.5f}, {0, 160}, {1040, 210});
    Image* band = AddImage(*strip, "Sprites/UI/Ribbon");
    band->type = Image::Type::Sliced;
    band->borderLeft = band->borderRight = 90;
    SweepIn(*strip, 160);

    GameObject* icon = Element("Icon", *strip, {0.5f, 0.5f}, {-300, 14}, {132, 132});
    AddImage(*icon, "Sprites/UI/GoalIcon");
    // The count and the goal each keep to their own box, so a two-digit count ("×10") or a long
    // translation shrinks instead of running into the other.
    GameObject* count = Element("Count", *strip, {0.5f, 0.5f}, {-165, 10}, {130, 90});
    Text* countText = AddText(*count, "", 66, Color::White(), TextAlign::MiddleLeft);
    Outline(*countText, RibbonInk, 4);
    countText->wrap = false;
    countText->bestFit = true;
    countText->minFontSize = 40;
    count->AddComponent<GoalCount>();
    GameObject* goal = Element("Goal", *strip, {0.5f, 0.5f}, {160, 12}, {500, 120});
    Text* goalText = AddText(*goal, "Rescue all the pets!", 52, Cream);
    Outline(*goalText, RibbonInk, 4);
    goalText->bestFit = true;
    goalText->minFontSize = 32;
    Localised(*goal, LanguageType::ShowTargetDescription);
    ui.targetStrip = strip;
}

void BuildReliveStrip(GameObject& canvas, GameUI& ui) {
    GameObject* page = Stretched(Constant::ReliveStrip, canvas);
    Dimmer(*page);
    GameObject* panel = Panel(*page, {860, 700});
    Ribbon(*panel, "Out of balls! Keep playing?", LanguageType::ReliveGameDescription, {0, 40},
           940);

    // Five more balls, shown as a ball with the number beside it.
    GameObject* ball = Element("Ball", *panel, {0.5f, 0.5f}, {-90, 90}, {170, 170});
    AddImage(*ball, "Sprites/Ball/ANY");
    GameObject* plus = Element("More", *panel, {0.5f, 0.5f}, {90, 90}, {190, 140});
    Outline(*AddText(*plus, "+5", 110, Color(1, 0.80f, 0.18f, 1)), Brown, 5);
    GameObject* line = Element("Offer", *panel, {0.5f, 0.5f}, {0, -70}, {700, 110});
    Text* offer = AddText(*line, "Watch a video to get 5 more balls", 44, Brown);
    offer->wrap = true;
    Localised(*line, LanguageType::VideoAddBallDescription);

    GameObject* relive = Element(Hud::NameReliveButton, *panel, {0.5f, 0}, {0, 120}, {400, 150});
    Image* face = AddImage(*relive, "Sprites/UI/ButtonGreen", Color::White(), true);
    face->type = Image::Type::Sliced;
    face->borderLeft = face->borderRight = 60;
    relive->AddComponent<Button>();
    relive->AddComponent<DelayClick>();
    DefaultButton(relive);
    // The strip's appearance starts loading the revive video; a watched one gives the balls.
    relive->AddComponent<AdsLoader>()->type = PlacementType::ReliveGame;
    GameObject* video = Element("Video", *relive, {0.5f, 0.5f}, {-70, 6}, {110, 110});
    AddImage(*video, "Sprites/UI/Video");
    GameObject* five = Element("Label", *relive, {0.5f, 0.5f}, {70, 6}, {150, 100});
    Outline(*AddText(*five, "+5", 72, Color::White()), Color(0.08f, 0.33f, 0.10f, 1), 4);

    CancelButton(DelayedButton<GiveUpRelive>(*panel, Hud::NameGiveUpButton, "Sprites/UI/Close",
                                             {1, 1}, {-18, -18}, 120));
    ui.reliveStrip = page;
}

void BuildSuccessPage(GameObject& canvas, GameUI& ui) {
    GameObject* page = Stretched(Constant::SuccessPage, canvas);
    Dimmer(*page);
    GameObject* panel = Panel(*page, {860, 940}, 40);
    Ribbon(*panel, "Well done!", LanguageType::SuccessTitleDescription, {0, 50}, 940);

    PageLevelLabel(*panel);

    // The middle star stands higher and larger, as on a podium.
    GameObject* stars = Element(Hud::NameResultStars, *panel, {0.5f, 0.5f}, {0, 110}, {640, 260});
    auto* reveal = stars->AddComponent<ResultStar>();
    const float xs[3] = {-210, 0, 210}, ys[3] = {-30, 20, -30}, sizes[3] = {180, 230, 180};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = Element(("Star" + std::to_string(i + 1)).c_str(), *stars, {0.5f, 0.5f},
                                   {xs[i], ys[i]}, {sizes[i], sizes[i]});
        AddImage(*slot, "Sprites/UI/StarEmpty");
        GameObject* earned = Stretched(Hud::NameEarnedStar, *slot, -6);
        AddImage(*earned, "Sprites/UI/StarFull");
        PopIn(*earned, 2.0f, 0.3f);
        earned->SetActive(false);
        reveal->starList.push_back(earned);
    }

    PageScoreLabel(*panel, -50);
    BuildWonWithBoosters(*panel);

    GameObject* reward = Element("Reward", *panel, {0.5f, 0.5f}, {0, -150}, {420, 110});
    AddPlate(*reward, Color(0.55f, 0.36f, 0.16f, 0.25f));
    GameObject* coin = Element("Coin", *reward, {0, 0.5f}, {20, 0}, {96, 96}, {0, 0.5f});
    AddImage(*coin, "Sprites/UI/Coin");
    GameObject* gold =
        Element(Hud::NameRewardLabel, *reward, {0, 0.5f}, {140, 0}, {250, 90}, {0, 0.5f});
    Outline(*AddText(*gold, "0", 64, Gold, TextAlign::MiddleLeft), Brown, 4);
    gold->AddComponent<LevelReward>();

    CancelButton(DelayedButton<GotoLobby>(*panel, Hud::NameHomeButton, "Sprites/UI/Home", {0.5f, 0},
                                          {-230, 130}, 150));
    DelayedButton<RestartGame>(*panel, Hud::NameRestartButton, "Sprites/UI/Restart", {0.5f, 0},
                               {0, 130}, 150);
    DefaultButton(DelayedButton<NextLevel>(*panel, Hud::NameNextButton, "Sprites/UI/Next",
                                           {0.5f, 0}, {230, 130}, 170));
    ui.successPage = page;
}

void BuildFailurePage(GameObject& canvas, GameUI& ui) {
    GameObject* page = Stretched(Constant::FailurePage, canvas);
    Dimmer(*page);
    GameObject* panel = Panel(*page, {860, 880}, 20);
    Ribbon(*panel, "Level failed", LanguageType::FailureTitleDescription, {0, 50}, 940);

    PageLevelLabel(*panel);

    // The pets still in their bubbles: the ones left behind wait for the next try.
    Element(Hud::NamePetsLeft, *panel, {0.5f, 0.5f}, {0, 85}, {640, 230})->AddComponent<PetsLeft>();
    PageScoreLabel(*panel, -65);
    GameObject* line = Element("Waiting", *panel, {0.5f, 0.5f}, {0, -150}, {680, 80});
    AddText(*line, "The pets are still waiting!", 44, Brown);
    Localised(*line, LanguageType::PetsWaitingDescription);

    CancelButton(DelayedButton<GotoLobby>(*panel, Hud::NameHomeButton, "Sprites/UI/Home", {0.5f, 0},
                                          {-130, 130}, 150));
    DefaultButton(DelayedButton<RestartGame>(*panel, Hud::NameRestartButton, "Sprites/UI/Restart",
                                             {0.5f, 0}, {130, 130}, 170));
    ui.failurePage = page;
}

// ---- Light shows ----

SpriteRenderer* Rays(GameObject& effect, const char* name, float size, float speed, Color tint,
                     int order) {
    GameObject* rays = GameObject::Create(name, &effect);
    auto* sprite = rays->AddComponent<SpriteRenderer>();
    sprite->SetSprite("Sprites/Effect/LightRays");
    sprite->SetSize({size, size});
    sprite->color = tint;
    sprite->sortingOrder = order;
    Spin(*rays, speed);
    return sprite;
}

void Word(GameObject& effect, const char* text, LanguageType key, float size, Color color,
          Color outline) {
    GameObject* word = GameObject::Create("Word", &effect);
    auto* mesh = word->AddComponent<TextMesh>();
    mesh->text = text;
    Localised(*word, key);
    mesh->characterSize = size;
    mesh->bold = true;
    mesh->color = color;
    mesh->outline = outline;
    mesh->outlineWidth = 0.09f;
    mesh->sortingOrder = kEffectOrder + 5;
}

void Sparkles(GameObject& effect, int count, float lifetime, float speed) {
    GameObject* stars = GameObject::Create("Sparkles", &effect);
    auto* burst = stars->AddComponent<ParticleBurst>();
    burst->sprite = "Sprites/Effect/Star";
    burst->count = count;
    burst->lifetime = lifetime;
    burst->speedMin = speed * 0.45f;
    burst->speedMax = speed;
    burst->gravity = 3;
    burst->startSize = 0.55f;
    burst->endSize = 0.12f;
    burst->color = Color(1, 0.97f, 0.78f, 1);
    burst->additive = true;
    // The show starts the burst itself, each time it plays.
    burst->playOnEnable = false;
    burst->sortingOrder = kEffectOrder + 3;
}

GameObject* BuildNiceEffect(GameObject& effects) {
    GameObject* nice = GameObject::Create(Hud::NameNiceEffect, &effects);
    Rays(*nice, "Rays", 6.0f, 150, Color(1, 1, 1, 0.85f), kEffectOrder);
    Word(*nice, "Nice!", LanguageType::NiceWordDescription, 1.15f, Color(1, 0.95f, 0.55f, 1),
         Color(0.42f, 0.18f, 0.02f, 1));
    Sparkles(*nice, 18, 0.5f, 6);
    PopIn(*nice, 0.3f, 0.18f);
    nice->SetActive(false);
    return nice;
}

GameObject* BuildPerfectEffect(GameObject& effects) {
    GameObject* perfect = GameObject::Create(Hud::NamePerfectEffect, &effects);
    Rays(*perfect, "Rays", 8.0f, 120, Color(1, 1, 1, 0.9f), kEffectOrder);
    Rays(*perfect, "InnerRays", 5.0f, -200, Color(1, 0.85f, 0.6f, 0.8f), kEffectOrder + 1);
    GameObject* flash = GameObject::Create("Flash", perfect);
    auto* glow = flash->AddComponent<SpriteRenderer>();
    glow->SetSprite("Sprites/Effect/BurstFlash");
    glow->SetSize({3.4f, 3.4f});
    glow->sortingOrder = kEffectOrder + 2;
    Word(*perfect, "Perfect!", LanguageType::PerfactWordDescription, 1.25f,
         Color(1, 0.88f, 0.96f, 1), Color(0.45f, 0.04f, 0.20f, 1));
    Sparkles(*perfect, 34, 0.95f, 7.5f);
    PopIn(*perfect, 0.25f, 0.24f);
    perfect->SetActive(false);
    return perfect;
}

// ---- The whole display ----

void BuildGameUI(GameObject& root) {
    auto* ui = root.AddComponent<GameUI>();
    auto* popup = root.AddComponent<GamePopup>();

    GameObject* canvasObject = GameObject::Create(Hud::NameCanvas, &root);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    // The play field is as wide as the screen whatever its shape, so the display follows the
    // width too and its pieces keep their places beside the field's.
    canvas->matchWidthOrHeight = 0;
    canvas->sortingOrder = kCanvasOrder;
    canvasObject->AddComponent<RectTransform>()->Stretch();
    // Touches are ignored while the game holds its input lock.
    canvasObject->AddComponent<OperationLocker>();

    BuildGoalCounter(*canvasObject);
    BuildScorePanel(*canvasObject);
    // Under the pages, whose dimmer keeps it from being pressed while they are up.
    GameObject* back = CancelButton(
        IconButton(*canvasObject, Hud::NameBackButton, "Sprites/UI/Home", {1, 0}, {-96, 120}, 112));
    back->AddComponent<BackLobby>();
    // It stands clear of a banner along the bottom, as the boosters do.
    back->AddComponent<AboveBanner>();
    BuildBoosters(*canvasObject);
    BuildTargetStrip(*canvasObject, *ui);
    BuildReliveStrip(*canvasObject, *ui);
    BuildSuccessPage(*canvasObject, *ui);
    BuildFailurePage(*canvasObject, *ui);

    // Badges in the world, on the canopy's edge over the pets hidden above it.
    GameObject::Create("HiddenPets", &root)->AddComponent<HiddenPetMarkers>();

    GameObject* effects = GameObject::Create("Effects", &root);
    popup->niceEffect = BuildNiceEffect(*effects);
    popup->perfectEffect = BuildPerfectEffect(*effects);
}

}  // namespace

void RegisterHudTemplates() {
    ObjectTemplate::Register(Hud::TemplatePath, Hud::NameRoot, BuildGameUI);
}
