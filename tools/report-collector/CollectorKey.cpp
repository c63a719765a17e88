/*
 * Loads a private key from a file, or makes one there if there is none. LoadOrCreate tries ReadKey
 * first, and only a missing file leads on to MakeFolders, a new pair and WriteKey; any other
 * trouble ends with an error, so an existing file is never replaced. If another process creates
 * the file in between, its key is read and used instead.
 */
#include "tools/report-collector/CollectorKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A key file is a few hundred bytes; anything much larger is not one.
constexpr off_t MaxKeyFileBytes = 64 * 1024;

// Closes the descriptor on every way out of a function. Copying one would close it twice.
struct File {
    int fd = -1;
    ~File() {
        if (fd >= 0) close(fd);
    }
};

std::string Reason(const std::string& path, const char* what) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Makes the missing folders above `path`, each readable by its owner only.
bool MakeFolders(const fs::path& folder, std::string& error) {
    // Climbs until it meets a folder that exists, then makes the missing ones from the top down; a
    // relative path ends at the empty parent.
    if (folder.empty() || fs::exists(folder)) return true;
    if (!MakeFolders(folder.parent_path(), error)) return false;
    // EEXIST means someone else made the folder since the check, which serves as well.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Reason(folder.string(), "cannot make the folder");
        return false;
    }
    return true;
}

// Missing is kept apart from Failed because it alone allows a new key to be made.
enum class Read { Done, Missing, Failed };

Read ReadKey(const std::string& path, CollectorKey::Loaded& out, std::string& error) {
    File f{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno == ENOENT) return Read::Missing;
        error = Reason(path, "cannot read the key file");
        return Read::Failed;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read. The size limit
    // also bounds the buffer below.
    if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxKeyFileBytes) {
        error =
            "the key file " + path + " is not a key file (a regular file of a few hundred bytes)";
        return Read::Failed;
    }
    std::string pem(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < pem.size()) {
        const ssize_t n = read(f.fd, pem.data() + got, pem.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size it had a moment ago; a partial key is not
        // used.
        if (n <= 0) {
            error = Reason(path, "cannot read the key file");
            return Read::Failed;
        }
        got += static_cast<size_t>(n);
    }
    const auto privateKey = ReportSeal::FromPem(pem);
    const auto keys = privateKey ? ReportSeal::PairOf(*privateKey) : std::nullopt;
    if (!keys) {
        error = "the key file " + path +
                " holds no X25519 private key in PEM (openssl genpkey -algorithm X25519 makes one)";
        return Read::Failed;
    }
    out.keys = *keys;
    // Any permission for group or others, as in 0640, gives the warning, but the key is still
    // used.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        out.warning = "the key file " + path + " can be read by other users: chmod 600 it";
    return Read::Done;
}

// Writes a new key to `path`; false when it cannot be made, or was made meanwhile (`existed`).
bool WriteKey(const std::string& path, const ReportSeal::KeyPair& keys, bool& existed,
              std::string& error) {
    // Made before the file, so that a failure here leaves no empty file behind.
    const std::string pem = ReportSeal::ToPem(keys.privateKey);
    if (pem.empty()) {
        error = "cannot write the new key (OpenSSL failed)";
        return false;
    }
    // O_EXCL makes creation fail if anything has that name, so of two processes starting together
    // only one writes.
    File f{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (f.fd < 0) {
        existed = errno == EEXIST;
        error = Reason(path, "cannot make the key file");
        return false;
    }
    // The umask can take bits away from the mode given to open; this sets exactly 0600.
    bool ok = fchmod(f.fd, 0600) == 0;
    for (size_t done = 0; ok && done < pem.size();) {
        const ssize_t n = write(f.fd, pem.data() + done, pem.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(f.fd) == 0;
    if (!ok) {
        // The message is built before unlink, which may change errno. Removing the file keeps a
        // half-written key from being read at the next start.
        error = Reason(path, "cannot write the key file");
        unlink(path.c_str());
    }
    return ok;
}

}  // namespace

std::optional<CollectorKey::Loaded> CollectorKey::LoadOrCreate(const std::string& path,
                                                               std::string& error) {
    Loaded out;
    switch (ReadKey(path, out, error)) {
        case Read::Done:
            return out;
        case Read::Failed:
            return std::nullopt;
        case Read::Missing:
            break;
    }
    if (!MakeFolders(fs::path(path).parent_path(), error)) return std::nullopt;
    const auto keys = ReportSeal::NewKeyPair();
    if (!keys) {
        error = "cannot make a key (OpenSSL failed)";
        return std::nullopt;
    }
    bool existed = false;
    if (!WriteKey(path, *keys, existed, error)) {
        // Another collector made it first: take that one.
        if (existed && ReadKey(path, out, error) == Read::Done) return out;
        return std::nullopt;
    }
    out.keys = *keys;
    out.created = true;
    return out;
}

std::string CollectorKey::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative folders are ignored, as the base-directory rules say.
    if (config && config[0] == '/') return std::string(config) + "/roost/report-collector.key";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/roost/report-collector.key";
    return {};
}
