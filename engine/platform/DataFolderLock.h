#pragma once
// One owner per data folder. Two copies of the game on one folder would each write back the
// values they read at their start, and tear the player's progress apart; so a copy claims the
// folder before it reads or writes anything in it, and a second copy leaves it alone. The claim
// is a lock on the file "roost.lock" in the folder, which the kernel lets go of when the owner
// ends, however it ends (a crash or kill -9 never leaves the folder locked).

#include <filesystem>
#include <string>

class DataFolderLock {
public:
    enum class Claim {
        Owned,        // this process owns the folder until it ends
        InUse,        // another copy owns it; `holder` says which
        Unavailable,  // no lock file can be had there (no folder, a file in its place); `error`
    };
    struct Result {
        Claim claim = Claim::Unavailable;
        std::string holder;  // "process 1234", or empty when the owner did not say
        std::string error;
    };

    static constexpr const char* FileName = "roost.lock";

    // Claims `folder` for this process; claiming a folder it owns already is a no-op. The owner
    // writes its process id into the lock file for the message of the next copy.
    static Result Take(const std::filesystem::path& folder);
    // Lets go of the folder (tests; a process's end does it by itself).
    static void Release();
};
