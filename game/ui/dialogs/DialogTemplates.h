#pragma once
// The dialogs the lobby and the level open, each an object template at "Dialog/<name>" that the
// dialog layer loads and places under its mask. Every dialog root carries an OperationLocker.
//
//   Dialog/RewardLife   no life left: NoLifeCtrl offers the video ("VideoBtn"), the gold price
//                       ("GoldBtn", GoldPlayBtn) or just "OkBtn"; the time until the lives
//                       are full; a close button
//   Dialog/RewardGold   free gold: the video button "VideoBtn" with RewardGoldBtn's clock
//   Dialog/Settings     music, sound and reduce-flashing switches, the five languages, share
//                       and rate, a close button
//   Dialog/QuitGame     "quit the game?" from the lobby: "GoOnBtn" quits, "StayBtn" closes
//   Dialog/LeaveLevel   "leave this level?" from a level: "GoOnBtn" leaves, "StayBtn" closes
//   Dialog/BoosterConfirm  a booster dearer than the confirmation price: its picture, name and
//                       price, "BuyButton" buys and uses it, a close button
//
// Each marks the button Enter presses (the main answer) and the one Escape presses (close).
//
// The buttons are found below a dialog by these names.

namespace DialogTemplates {

inline constexpr const char* NameCloseButton = "CloseButton";
inline constexpr const char* NameOkButton = "OkBtn";
inline constexpr const char* NameVideoButton = "VideoBtn";
inline constexpr const char* NameGoldButton = "GoldBtn";
inline constexpr const char* NameDescription = "Description";
inline constexpr const char* NameMusicSwitch = "MusicSwitch";
inline constexpr const char* NameSoundSwitch = "SoundSwitch";
inline constexpr const char* NameFlashSwitch = "FlashSwitch";
inline constexpr const char* NameShareButton = "ShareButton";
inline constexpr const char* NameRateButton = "RateButton";
inline constexpr const char* NameReadyMark = "Ready";
inline constexpr const char* NameGoOnButton = "GoOnBtn";
inline constexpr const char* NameStayButton = "StayBtn";
inline constexpr const char* NameDelayTime = "DelayTime";
inline constexpr const char* NameBuyButton = "BuyButton";

// The language buttons are named "Language-<code>" ("Language-ja").
inline constexpr const char* LanguageButtonPrefix = "Language-";

}  // namespace DialogTemplates

// Registers the dialog templates (again, replacing earlier ones; harmless to call twice).
void RegisterDialogTemplates();
