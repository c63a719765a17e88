/*
 * Polls the save state about once a second of real time and drives a strip of text from the
 * result. While an error is reported, each check refreshes the strip and counts towards the next
 * retry, which is made only when the store is open. Once the error is gone and saves are kept, a
 * short confirmation replaces it, and a per-frame countdown hides that.
 */
#include "game/shell/dialogs/SaveNotice.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"

namespace {
std::string TextOf(LanguageType key, const char* fallback) {
    return GameLogic::LanguageData().GetLangugeString(key).value_or(fallback);
}
}  // namespace

void SaveNotice::Awake() {
    if (notice) notice->SetActive(false);
}

void SaveNotice::Show(const std::string& text) {
    if (noticeText && noticeText->text != text) noticeText->SetText(text);
    if (notice && !notice->ActiveSelf()) notice->SetActive(true);
}

void SaveNotice::Update() {
    // Real time: a paused game (time scale 0) still tries to save, and says how it went.
    const float dt = Time::UnscaledDeltaTime();
    if (savedLeft_ > 0) {
        savedLeft_ -= dt;
        if (savedLeft_ <= 0 && notice) notice->SetActive(false);
    }
    sinceCheck_ += dt;
    if (sinceCheck_ < CheckEvery) return;
    sinceCheck_ = 0;

    const std::string problem = PlayerPrefs::LastError();
    if (!problem.empty()) {
        const bool open = PlayerPrefs::IsOpen();
        // Only the first failing check resets the count: at 1 per check and a limit of 5, the
        // fifth failing check saves.
        if (!failing_) sinceRetry_ = 0;
        failing_ = true;
        // Stops a running confirmation countdown, which would otherwise hide the failure strip.
        savedLeft_ = 0;
        Show(Debug::Format(
            open ? TextOf(LanguageType::SaveFailedDescription,
                          "Your progress cannot be saved ({0}). It is kept in memory and saved "
                          "as soon as the data folder can be written again.")
                 : TextOf(LanguageType::SaveLostDescription,
                          "Your progress cannot be saved ({0}). It is kept in memory until you "
                          "quit, and is lost then."),
            problem));
        sinceRetry_ += CheckEvery;
        if (open && sinceRetry_ >= RetryEvery) {
            sinceRetry_ = 0;
            PlayerPrefs::Save();  // what failed is still waiting, and goes out with this
        }
        return;
    }
    // An empty error alone does not end the failure; SavesKept must agree.
    if (failing_ && PlayerPrefs::SavesKept()) {
        failing_ = false;
        Show(TextOf(LanguageType::SaveRestoredDescription, "Your progress is saved again."));
        savedLeft_ = SavedShownFor;
    }
}
