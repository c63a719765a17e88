#pragma once
// Readers log every fault they find; echoing each one would slow fuzzing to a crawl.

#include "engine/core/Debug.h"

inline bool QuietLog() {
    Debug::SetConsoleLevel(LogType::Exception);
    return true;
}
