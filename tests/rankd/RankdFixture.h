#pragma once
// The stage of the rankd tests: a redis-server of its own on a free loopback port with its data
// in a scratch folder, rankd in the test's process or as its own program in front of it, and a
// client. A test skips, saying why, only when redis-server is not installed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <hiredis.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "rankd/service/RankServer.h"
#include "rankd/service/RedisLink.h"
#include "rankd/service/ServiceLog.h"

namespace rankdtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string RedisServerPath() {
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

// A port nobody listens on now (the kernel's pick); a program may still take it first, so the
// starters below try again on a new one.
inline int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Waits for a condition, trying every 10 ms, up to a generous deadline.
template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Starts a program with its output appended to `log`. The child only makes system calls
// between fork and exec: the test's other threads may hold the allocator's lock.
inline pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string logPath = log.string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

inline void Reap(pid_t& pid, int sig) {
    if (pid <= 0) return;
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// A redis-server with an append-only file written every second, as scripts/rankd.sh runs it.
class RedisProcess {
public:
    explicit RedisProcess(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
    ~RedisProcess() { Stop(SIGKILL); }

    // Starts on `port` (0: a free one); false when it does not answer within the deadline.
    bool Start(int port = 0) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = port ? port : FreePort();
            pid_ = Spawn({RedisServerPath(), "--port", std::to_string(port_), "--bind", "127.0.0.1",
                          "--dir", dir_.string(), "--appendonly", "yes", "--appendfsync",
                          "everysec", "--save", "", "--daemonize", "no"},
                         dir_ / "redis.log");
            if (WaitFor([&] { return Ping() || Exited(); })) {
                if (Ping()) return true;
            }
            Stop(SIGKILL);
            if (port) std::this_thread::sleep_for(200ms);  // the same port: let it go first
        }
        return false;
    }
    // SIGTERM: Redis writes its file and stops; SIGKILL: it stops where it is.
    void Stop(int sig = SIGTERM) { Reap(pid_, sig); }
    bool Ping() const {
        rankd::RedisLink link("127.0.0.1", port_, 200ms);
        auto r = link.Command({"PING"});
        return r && rankd::ReplyText(r->get()) == "PONG";
    }
    bool Exited() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return pid_ <= 0;
    }
    int Port() const { return port_; }
    // A command's reply as text, for looking into the boards behind the service.
    std::string Text(const std::vector<std::string>& cmd) const {
        rankd::RedisLink link("127.0.0.1", port_, 2000ms);
        auto r = link.Command(cmd);
        return r ? rankd::ReplyText(r->get()) : "(out of reach)";
    }
    // Everything the boards hold: each board key with its members and scores.
    std::string BoardsDump() const {
        rankd::RedisLink link("127.0.0.1", port_, 2000ms);
        std::string out;
        auto keys = link.Command({"KEYS", "rankd:b:*"});
        std::vector<std::string> names;
        for (size_t i = 0; keys && i < (*keys)->elements; ++i)
            names.push_back(rankd::ReplyText((*keys)->element[i]));
        std::sort(names.begin(), names.end());
        for (const std::string& k : names) {
            out += k + ":";
            auto z = link.Command({"ZRANGE", k, "0", "-1", "WITHSCORES"});
            for (size_t i = 0; z && i < (*z)->elements; ++i)
                out += " " + rankd::ReplyText((*z)->element[i]);
            out += "\n";
        }
        return out;
    }

private:
    fs::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// rankd in this process, on a thread, on a free port.
class InProcessRankd {
public:
    explicit InProcessRankd(rankd::ServerOptions o) : server_(std::move(o)) {
        port_ = server_.Bind();
        thread_ = std::thread([this] { server_.Run(); });
        server_.WaitUntilRunning();
    }
    ~InProcessRankd() {
        server_.Stop();
        thread_.join();
    }
    int Port() const { return port_; }
    rankd::RankServer& Server() { return server_; }

private:
    rankd::RankServer server_;
    int port_ = -1;
    std::thread thread_;
};

// rankd as its own program, which a test can kill.
class RankdProcess {
public:
    RankdProcess(fs::path dir, int redisPort, std::vector<std::string> extra = {})
        : dir_(std::move(dir)), redisPort_(redisPort), extra_(std::move(extra)) {}
    ~RankdProcess() { Stop(SIGKILL); }
    bool Start(int port = 0) {
        const fs::path portFile = dir_ / "rankd.port";
        fs::remove(portFile);
        std::vector<std::string> args = {ROOST_RANKD_BINARY,
                                         "--port",
                                         std::to_string(port),
                                         "--port-file",
                                         portFile.string(),
                                         "--redis",
                                         "127.0.0.1:" + std::to_string(redisPort_)};
        args.insert(args.end(), extra_.begin(), extra_.end());
        pid_ = Spawn(args, dir_ / "rankd.log");
        // It stops at once when it cannot listen (the port not yet free after a kill).
        if (!WaitFor([&] { return fs::exists(portFile) || Exited(); }) || !fs::exists(portFile))
            return false;
        std::ifstream(portFile) >> port_;
        return port_ > 0;
    }
    void Stop(int sig = SIGTERM) { Reap(pid_, sig); }
    int Port() const { return port_; }
    bool Exited() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return pid_ <= 0;
    }

private:
    fs::path dir_;
    int redisPort_;
    std::vector<std::string> extra_;
    pid_t pid_ = -1;
    int port_ = 0;
};

struct Answer {
    int status = 0;  // 0: no answer at all
    nlohmann::json body;
};

// A client of the service as the game's would be, without the game.
class Client {
public:
    explicit Client(int port) : http_("127.0.0.1", port) {
        http_.set_connection_timeout(5, 0);
        http_.set_read_timeout(10, 0);
        http_.set_tcp_nodelay(true);
    }
    Answer Post(const std::string& path, const std::string& body, const std::string& token = "") {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return Read(http_.Post(path, h, body, "application/json"));
    }
    Answer Get(const std::string& path, const std::string& token = "") {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return Read(http_.Get(path, h));
    }
    // A new player: its id and token.
    std::pair<std::string, std::string> SignIn(const std::string& name) {
        Answer a = Post("/v1/signin", nlohmann::json{{"name", name}}.dump());
        if (a.status != 200) return {};
        return {a.body["player"], a.body["token"]};
    }
    Answer Report(const std::string& board, int64_t value, const std::string& token) {
        return Post("/v1/boards/" + board + "/scores", nlohmann::json{{"value", value}}.dump(),
                    token);
    }
    httplib::Client& Raw() { return http_; }

private:
    static Answer Read(const httplib::Result& r) {
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.body = nlohmann::json::parse(r->body, nullptr, false);
        return a;
    }
    httplib::Client http_;
};

// A scratch folder and a Redis of the test's own; the test is skipped without redis-server.
class RedisTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RedisServerPath().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh test "
                            "installs it)";
        dir = fs::temp_directory_path() /
              ("rankd-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Outages are played out on purpose here; their log lines would only be noise.
        rankd::ServiceLog::SetQuiet(true);
        redis = std::make_unique<RedisProcess>(dir / "redis");
        ASSERT_TRUE(redis->Start()) << "redis-server did not start; see " << dir / "redis";
    }
    void TearDown() override {
        redis.reset();
        rankd::ServiceLog::SetQuiet(false);
        if (!HasFailure() && !dir.empty()) fs::remove_all(dir);
    }
    rankd::ServerOptions Options() const {
        rankd::ServerOptions o;
        o.port = 0;
        o.redisPort = redis->Port();
        o.threads = 8;
        return o;
    }

    fs::path dir;
    std::unique_ptr<RedisProcess> redis;
};

}  // namespace rankdtest
