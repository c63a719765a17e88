#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct Held {
    int fd = -1;
    std::filesystem::path folder;
};

Held& TheLock() {
    static Held held;
    return held;
}

// The owner's own words in the lock file: its process id.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof(text) - 1, 0);
    if (got <= 0) return {};
    std::string id(text, static_cast<size_t>(got));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return {};
    return "process " + id;
}

}  // namespace

DataFolderLock::Result DataFolderLock::Take(const std::filesystem::path& folder) {
    Held& held = TheLock();
    Result result;
    if (held.fd >= 0 && held.folder == folder) {
        result.claim = Claim::Owned;
        return result;
    }
    Release();
    const std::string file = (folder / FileName).string();
    // A lock needs no write access: a copy on a read-only folder still keeps out another.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        result.error = file + ": " + std::strerror(errno);
        return result;
    }
    // flock, not fcntl's locks: those are per process and a close of any descriptor of the file
    // (SQLite opens and closes files in this folder) would drop them.
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            result.claim = Claim::InUse;
            result.holder = HolderOf(fd);
        } else {
            result.error = file + ": " + std::strerror(why);
        }
        close(fd);
        return result;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // A full disk: the lock holds all the same, the next copy just cannot say who owns it.
    }
    held.fd = fd;
    held.folder = folder;
    result.claim = Claim::Owned;
    return result;
}

void DataFolderLock::Release() {
    Held& held = TheLock();
    if (held.fd < 0) return;
    close(held.fd);
    held.fd = -1;
    held.folder.clear();
}
