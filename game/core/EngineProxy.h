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
    LeaveLevel = 6,
    // Asked before a booster that costs more than the confirmation price is bought.
    BoosterConfirm = 7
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

// The events of the hub, one set per GameContext.
struct GameEvents {
    Event<> OnLifeChange;
    Event<> OnGoldChange;
    Event<> OnScoreChange;
    Event<> OnBorderChange;
    Event<> OnTargetChange;
    Event<> OnStateChange;
    Event<> OnBallChange;
    Event<> OnSurplusChange;
    Event<> OnMusicChange;
    Event<> OnLockChange;
    Event<DialogType> OnOpenDialog;
    Event<> OnCloseDialog;
    Event<> OnLoadMapFinish;
    Event<> OnReadyShoot;
    Event<> OnShootBall;
    Event<> OnAccurateBall;
    Event<> OnBreakSeries;
    Event<PopupType> OnPopupEffect;
    Event<SoundType, int> OnPlaySound;
    // Scene name: "Lobby" or "Game".
    Event<const std::string&> OnSwitchScene;
    // Panel names: "TargetStrip", "ReliveStrip", "SuccessPage", "FailurePage".
    Event<const std::string&> OnShowUI;
    Event<const std::string&> OnHideUI;
    Event<const std::string&> OnPopupMessage;
    Event<PlacementType> OnRewardedFinish;
    Event<> OnRewardStateChange;
    // The language table now holds another language: labels built from it draw themselves again.
    Event<> OnLanguageChange;
    // A booster was used, or what a booster costs or how many are owned changed.
    Event<> OnBoosterChange;
};

// The current context's event hub.
GameEvents& CurrentGameEvents();

// One event of the current context's hub, under the name the game's code knows it by: it
// forwards to that context's event, so a fresh context starts with no subscriber of an earlier
// one. A connection belongs to the context it was made in.
template <typename... Args>
class HubEvent {
public:
    using Callback = typename Event<Args...>::Callback;

    constexpr explicit HubEvent(Event<Args...> GameEvents::*member) : member_(member) {}

    template <typename T, typename M>
    void Add(T* owner, void (M::*handler)(Args...)) const {
        Get().Add(owner, handler);
    }
    template <typename T, typename M>
    void Remove(T* owner, void (M::*handler)(Args...)) const {
        Get().Remove(owner, handler);
    }
    [[nodiscard]] Connection Subscribe(Callback handler) const {
        return Get().Subscribe(std::move(handler));
    }
    [[nodiscard]] Connection Subscribe(Object* owner, Callback handler) const {
        return Get().Subscribe(owner, std::move(handler));
    }
    template <typename T, typename M>
    [[nodiscard]] Connection Subscribe(T* owner, void (M::*handler)(Args...)) const {
        return Get().Subscribe(owner, handler);
    }
    void Raise(Args... args) const { Get().Raise(args...); }
    size_t Count() const { return Get().Count(); }

private:
    Event<Args...>& Get() const { return CurrentGameEvents().*member_; }

    Event<Args...> GameEvents::*member_;
};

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

    static inline const HubEvent<> OnLifeChange{&GameEvents::OnLifeChange};
    static inline const HubEvent<> OnGoldChange{&GameEvents::OnGoldChange};
    static inline const HubEvent<> OnScoreChange{&GameEvents::OnScoreChange};
    static inline const HubEvent<> OnBorderChange{&GameEvents::OnBorderChange};
    static inline const HubEvent<> OnTargetChange{&GameEvents::OnTargetChange};
    static inline const HubEvent<> OnStateChange{&GameEvents::OnStateChange};
    static inline const HubEvent<> OnBallChange{&GameEvents::OnBallChange};
    static inline const HubEvent<> OnSurplusChange{&GameEvents::OnSurplusChange};
    static inline const HubEvent<> OnMusicChange{&GameEvents::OnMusicChange};
    static inline const HubEvent<> OnLockChange{&GameEvents::OnLockChange};
    static inline const HubEvent<DialogType> OnOpenDialog{&GameEvents::OnOpenDialog};
    static inline const HubEvent<> OnCloseDialog{&GameEvents::OnCloseDialog};
    static inline const HubEvent<> OnLoadMapFinish{&GameEvents::OnLoadMapFinish};
    static inline const HubEvent<> OnReadyShoot{&GameEvents::OnReadyShoot};
    static inline const HubEvent<> OnShootBall{&GameEvents::OnShootBall};
    static inline const HubEvent<> OnAccurateBall{&GameEvents::OnAccurateBall};
    static inline const HubEvent<> OnBreakSeries{&GameEvents::OnBreakSeries};
    static inline const HubEvent<PopupType> OnPopupEffect{&GameEvents::OnPopupEffect};
    static inline const HubEvent<SoundType, int> OnPlaySound{&GameEvents::OnPlaySound};
    // Scene name: "Lobby" or "Game".
    static inline const HubEvent<const std::string&> OnSwitchScene{&GameEvents::OnSwitchScene};
    // Panel names: "TargetStrip", "ReliveStrip", "SuccessPage", "FailurePage".
    static inline const HubEvent<const std::string&> OnShowUI{&GameEvents::OnShowUI};
    static inline const HubEvent<const std::string&> OnHideUI{&GameEvents::OnHideUI};
    static inline const HubEvent<const std::string&> OnPopupMessage{&GameEvents::OnPopupMessage};
    static inline const HubEvent<PlacementType> OnRewardedFinish{&GameEvents::OnRewardedFinish};
    static inline const HubEvent<> OnRewardStateChange{&GameEvents::OnRewardStateChange};
    // The language table now holds another language: labels built from it draw themselves again.
    static inline const HubEvent<> OnLanguageChange{&GameEvents::OnLanguageChange};
    // A booster was used, or what a booster costs or how many are owned changed.
    static inline const HubEvent<> OnBoosterChange{&GameEvents::OnBoosterChange};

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
