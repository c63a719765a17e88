#pragma once
// The hook for a short vibration (a ball joining the board). Desktops have no vibration motor,
// so it does nothing; a phone build gives it its platform's call.

class ShortVibrate {
public:
    ShortVibrate() = delete;
    static void Trigger();
};
