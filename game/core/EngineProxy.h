#pragma once
// The game's event hub: every game-wide notice passes through one of these events, so that the
// parts of the game tell each other what happened without holding on to each other. Each event
// has one raise operation; raising is synchronous and only ever done on the main loop.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/Event.h"

// Bonus of a clearing shot.
enum class PopupType : int32_t { Invalid = 0, Nice = 1, Perfact = 2 };

enum class DialogType : int32_t {
    Invalid = 0,
    RewardGold = 1,
    Settings = 2,
    RewardLife = 3,
    Ranking = 4,
    // Asked before quitting from the lobby, and before leaving a level.
    QuitGame = 5,
    LeaveLevel = 6
};

enum class SoundType : int32_t {
    Invalid = 0,
    ButtonClick = 1,
    DialogAlert = 2,
    ReadyBall = 3,
    ShootBall = 4,
    BallChange = 5,
    BallDevour = 6,
    BallBreak = 7,
    BabySmile = 8,
    BallCombo = 9,
    BallFuse = 10,
    Complite = 11,
    Failure = 12,
    GameOver = 13,
    GameFailure = 14,
    NiceEffect = 15,
    PerfactEffect = 16,
    FallDestory = 17,
    BallBlast = 18,   // a blast ball goes off
    BoosterUse = 19,  // a booster is put to use
};

// Rewarded-video placements.
enum class PlacementType : int32_t {
    Invalid = 0,
    RewardGold = 1,
    VideoPlay = 2,
    RankReward = 3,
    ReliveGame = 4
};

// Member names, for log lines ("Nice", "ButtonClick"); "Unknown" for a value outside the list.
const char* PopupTypeName(PopupType type);
const char* DialogTypeName(DialogType type);
const char* SoundTypeName(SoundType type);
const char* PlacementTypeName(PlacementType type);
// The member named exactly `name` ("ReliveGame"); Invalid for any other text.
PlacementType ParsePlacementType(std::string_view name);

class EngineProxy {
public:
    EngineProxy() = delete;

    // The callback types of the events; the parameterless events share the plain one.
    using Callback = Event<>::Callback;
    using OpenDialogDelegate = Event<DialogType>::Callback;
    using PopupEffectDelegate = Event<PopupType>::Callback;
    using PlaySoundDelegate = Event<SoundType, int>::Callback;
    using ObjectChangeDelegate = Event<const std::string&>::Callback;
    using ShowMessageDelegate = Event<const std::string&>::Callback;
    using RewardedFinishDelegate = Event<PlacementType>::Callback;

    static inline Event<> OnLifeChange;
    static inline Event<> OnGoldChange;
    static inline Event<> OnScoreChange;
    static inline Event<> OnBorderChange;
    static inline Event<> OnTargetChange;
    static inline Event<> OnStateChange;
    static inline Event<> OnBallChange;
    static inline Event<> OnSurplusChange;
    static inline Event<> OnMusicChange;
    static inline Event<> OnLockChange;
    static inline Event<DialogType> OnOpenDialog;
    static inline Event<> OnCloseDialog;
    static inline Event<> OnLoadMapFinish;
    static inline Event<> OnReadyShoot;
    static inline Event<> OnShootBall;
    static inline Event<> OnAccurateBall;
    static inline Event<> OnBreakSeries;
    static inline Event<PopupType> OnPopupEffect;
    static inline Event<SoundType, int> OnPlaySound;
    // Scene name: "Lobby" or "Game".
    static inline Event<const std::string&> OnSwitchScene;
    // Panel names: "TargetStrip", "ReliveStrip", "SuccessPage", "FailurePage".
    static inline Event<const std::string&> OnShowUI;
    static inline Event<const std::string&> OnHideUI;
    static inline Event<const std::string&> OnPopupMessage;
    static inline Event<PlacementType> OnRewardedFinish;
    static inline Event<> OnRewardStateChange;
    // The language table now holds another language: labels built from it draw themselves again.
    static inline Event<> OnLanguageChange;
    // A booster was used, or what a booster costs or how many are owned changed.
    static inline Event<> OnBoosterChange;

    static void ChangeLife() { OnLifeChange.Raise(); }
    static void ChangeGold() { OnGoldChange.Raise(); }
    static void ChangeScore() { OnScoreChange.Raise(); }
    static void ChangeBorder() { OnBorderChange.Raise(); }
    static void ChangeTarget() { OnTargetChange.Raise(); }
    static void ChangeState() { OnStateChange.Raise(); }
    static void ChangeBall() { OnBallChange.Raise(); }
    static void ChangeSurplus() { OnSurplusChange.Raise(); }
    static void ChangeMusic() { OnMusicChange.Raise(); }
    static void ChangeLock() { OnLockChange.Raise(); }
    static void OpenDialog(DialogType uiType) { OnOpenDialog.Raise(uiType); }
    static void CloseDialog() { OnCloseDialog.Raise(); }
    static void FinishLoadMap() { OnLoadMapFinish.Raise(); }
    static void ReadyShoot() { OnReadyShoot.Raise(); }
    static void ShootBall() { OnShootBall.Raise(); }
    static void AccurateBall() { OnAccurateBall.Raise(); }
    static void BreakSeries() { OnBreakSeries.Raise(); }
    static void PopupEffect(PopupType type) { OnPopupEffect.Raise(type); }
    static void PlaySound(SoundType type, int index = 0) { OnPlaySound.Raise(type, index); }
    static void SwichScene(const std::string& sceneName) { OnSwitchScene.Raise(sceneName); }
    static void ShowUI(const std::string& uiName) { OnShowUI.Raise(uiName); }
    static void HideUI(const std::string& uiName) { OnHideUI.Raise(uiName); }
    static void PopupMessage(const std::string& msg) { OnPopupMessage.Raise(msg); }
    static void RewardedFinish(PlacementType type) { OnRewardedFinish.Raise(type); }
    static void ChangeRewardState() { OnRewardStateChange.Raise(); }
    static void ChangeLanguage() { OnLanguageChange.Raise(); }
    static void ChangeBooster() { OnBoosterChange.Raise(); }
};
