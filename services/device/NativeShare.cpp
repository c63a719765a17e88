/*
 * Logs instead of sharing, and hands each answer it is given to the matching callback, or drops it
 * when none is set.
 */
#include "services/device/NativeShare.h"

#include "engine/core/Debug.h"

void NativeShare::Share(const std::string& /*title*/, const std::string& /*url*/) {
    Debug::Log("NativeShare");
}

void NativeShare::OnNativeShareSuccess(const std::string& result) {
    if (onShareSuccess) onShareSuccess(result);
}

void NativeShare::OnNativeShareCancel(const std::string& result) {
    if (onShareCancel) onShareCancel(result);
}
