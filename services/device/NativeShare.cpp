/*
 * Opens the browser's share sheet in web builds and passes the platform's answers to whichever
 * callbacks are set; elsewhere sharing is only logged.
 */
#include "services/device/NativeShare.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Debug.h"

bool NativeShare::HasSheet() {
#ifdef __EMSCRIPTEN__
    // No JavaScript comparison operators here: the formatter splits them as C++ ones.
    return EM_ASM_INT({ return navigator.share ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

// Browsers open the sheet only in answer to a user gesture, so call this from a press. A rejected
// promise, as from a dismissed sheet, is swallowed.
void NativeShare::Share(const std::string& title, const std::string& url) {
    Debug::Log("NativeShare");
#ifdef __EMSCRIPTEN__
    // clang-format off
    EM_ASM({
        if (navigator.share === undefined) return;
        navigator.share({text: UTF8ToString($0), url: UTF8ToString($1)}).catch(() => {});
    }, title.c_str(), url.c_str());
    // clang-format on
#else
    (void)title;
    (void)url;
#endif
}

void NativeShare::OnNativeShareSuccess(const std::string& result) {
    // Calling an empty std::function is an error, so an unset callback is skipped.
    if (onShareSuccess) onShareSuccess(result);
}

void NativeShare::OnNativeShareCancel(const std::string& result) {
    if (onShareCancel) onShareCancel(result);
}
