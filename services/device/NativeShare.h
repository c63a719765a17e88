#pragma once
// The platform's share sheet. Desktops have none: Share only logs "NativeShare". A web page in a
// browser that has one (most phones' browsers) opens it. The component passes the sheet's answers
// (shared, or cancelled, with the platform's result text) on to the callbacks set on it.

#include <functional>
#include <string>

#include "engine/core/Component.h"

class NativeShare : public Component {
public:
    std::function<void(const std::string&)> onShareSuccess;
    std::function<void(const std::string&)> onShareCancel;

    static void Share(const std::string& title, const std::string& url);
    // Whether there is a sheet for Share to open (else the game shares another way).
    static bool HasSheet();

    // The platform's notifications.
    void OnNativeShareSuccess(const std::string& result);
    void OnNativeShareCancel(const std::string& result);
};
