#pragma once
// Runs the game's own executable as a child process, as a player's shell would, and collects
// what it printed and how it ended; optionally kills it (SIGKILL) after a delay.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SqliteDatabase.h"

namespace roosttest {

struct ProcessResult {
    int exitCode = -1;    // -1 when it ended by a signal
    bool killed = false;  // ended by our SIGKILL
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs argv[0] with the arguments; `killAfter` sends SIGKILL that long after the start.
inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::filesystem::path& scratch,
                                std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
    const auto outFile = scratch / "stdout.txt";
    const auto errFile = scratch / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    ProcessResult result;
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        result.killed = waitpid(child, &status, WNOHANG) == 0;
        if (result.killed) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    } else {
        waitpid(child, &status, 0);
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        result.killed = false;
    }
    result.out = ReadAll(outFile);
    result.err = ReadAll(errFile);
    return result;
}

// A program running beside the test until Stop, with `env` added to its environment; its
// output goes to files in `scratch`.
class Spawned {
public:
    Spawned(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
            const std::map<std::string, std::string>& env = {}) {
        const auto outFile =
            scratch / (std::filesystem::path(argv[0]).filename().string() + ".out");
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            for (const auto& [key, value] : env)
                setenv(key.c_str(), value.c_str(), 1);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Spawned() { Stop(SIGKILL); }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t Pid() const { return pid_; }
    // Sends `signal` and waits for the end.
    void Stop(int signal = SIGTERM) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The game played headless by the automated player on a data folder.
inline std::vector<std::string> Autoplay(int level, const std::filesystem::path& dataDir) {
    return {ROOST_BINARY,          "--headless", "--autoplay",    "--level",
            std::to_string(level), "--data-dir", dataDir.string()};
}

// What a preference store holds, read as another program would.
struct StoredPrefs {
    bool healthy = false;  // SQLite's integrity check passed
    std::optional<int64_t> Int(const std::string& key) const {
        auto it = ints.find(key);
        return it == ints.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    std::string Text(const std::string& key) const {
        auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
    std::map<std::string, int64_t> ints;
    std::map<std::string, std::string> texts;
};

inline StoredPrefs ReadPrefs(const std::filesystem::path& file) {
    StoredPrefs p;
    SqliteDatabase db;
    if (!db.Open(file, std::chrono::milliseconds(2000))) return p;
    {
        SqliteStatement check(db, "PRAGMA integrity_check");
        p.healthy = check.Next() && check.Text(0) == "ok";
    }
    SqliteStatement rows(db, "SELECT key, kind, ival, sval FROM prefs");
    while (rows.Next()) {
        if (rows.Int(1) == 0) p.ints[rows.Text(0)] = rows.Int(2);
        if (rows.Int(1) == 2) p.texts[rows.Text(0)] = rows.Text(3);
    }
    return p;
}

// The stars of a level in a stored "LevelStar" text (1-based).
inline int StarsOf(const std::string& text, int level) {
    std::stringstream s(text);
    std::string piece;
    for (int i = 1; std::getline(s, piece, ','); ++i) {
        if (i == level) return piece.empty() ? 0 : std::stoi(piece);
    }
    return 0;
}

}  // namespace roosttest
