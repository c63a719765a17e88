#pragma once
// The screen of a second copy of the game on a data folder that another copy owns: it says so,
// in the device's language, and offers to close. Nothing of the folder is read or written; the
// game itself never starts.

#include <string>

namespace FolderInUseScene {

inline constexpr const char* Name = "FolderInUse";
inline constexpr const char* NameMessage = "FolderInUseMessage";
inline constexpr const char* NameCloseButton = "CloseButton";

// Registers the screen for `folder` and loads it at the start of the next frame.
void Show(const std::string& folder);

}  // namespace FolderInUseScene
