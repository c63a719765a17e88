// rankd: the rankings service. Usage: rankd [options] (rankd --help lists them).

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "rankd/service/BoardStore.h"
#include "rankd/service/RankServer.h"
#include "rankd/service/RedisLink.h"
#include "rankd/service/ServiceLog.h"

namespace {

constexpr const char* kUsage = R"(usage: rankd [options]
  --listen HOST          address to listen on (default 127.0.0.1; TLS belongs to a reverse proxy)
  --port N               port (default 8380; 0 takes any free port)
  --port-file FILE       write the port listened on to FILE once listening
  --redis HOST:PORT      the Redis that holds the boards (default 127.0.0.1:6379)
  --threads N            requests served at once (default 32)
  --body-limit BYTES     largest request body (default 4096)
  --level-count N        highest value of the level board (default 110)
  --rate-window S        length of a rate window in seconds (default 10)
  --rate-token N         requests of one token in a window (default 40; 0: no limit)
  --rate-address N       requests of one address in a window (default 600; 0: no limit)
  --trusted-proxy ADDR   take the client's address from X-Forwarded-For on requests from ADDR
  --log-file FILE        also append the log lines to FILE
  --help
)";

// Accepts the text only if all of it is one number within min and max, both included. An empty
// text, "80x" or "+80" fails, as does a value too big for T. On failure `out` is untouched.
template <typename T>
bool ParseNumber(std::string_view text, T& out, T min, T max) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// What the command line sets: `server` is handed to RankServer, while main itself uses the two
// file paths.
struct Command {
    rankd::ServerOptions server;
    std::string portFile;
    std::string logFile;
};

// The options; nothing, with a message, when they are not understood.
std::optional<Command> Parse(int argc, char** argv) {
    Command c;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Handled before the value check, as it is the one option without a value. It ends the
        // process at once, leaving later arguments unread.
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        // Tested before the name is looked at, so an unknown option in last place is reported as
        // lacking a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "rankd: %s needs a value\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        // Steps onto the value, so from here on argv[i - 1] is the option and argv[i] its value,
        // as the messages below expect.
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--listen") {
            c.server.host = value;
        } else if (arg == "--port") {
            ok = ParseNumber(value, c.server.port, 0, 65535);
        } else if (arg == "--port-file") {
            c.portFile = value;
        } else if (arg == "--redis") {
            // Splits at the last colon, so a host may hold colons itself: "::1:6379" gives host
            // "::1" and port 6379. A missing colon or an empty host is refused, and the host is
            // stored only once the port has parsed.
            const size_t colon = value.rfind(':');
            ok = colon != std::string_view::npos && colon > 0 &&
                 ParseNumber(value.substr(colon + 1), c.server.redisPort, 1, 65535);
            if (ok) c.server.redisHost = value.substr(0, colon);
        } else if (arg == "--threads") {
            ok = ParseNumber(value, c.server.threads, 1, 1024);
        } else if (arg == "--body-limit") {
            // T is named because the field and the int limits would otherwise deduce different
            // types. The range runs from 256 bytes to 1 MiB.
            ok = ParseNumber<size_t>(value, c.server.bodyLimit, 256, 1 << 20);
        } else if (arg == "--level-count") {
            ok = ParseNumber<int64_t>(value, c.server.rules.levelCount, 1, 100000);
        } else if (arg == "--rate-window") {
            ok = ParseNumber(value, c.server.limits.windowSeconds, 1, 3600);
        } else if (arg == "--rate-token") {
            ok = ParseNumber(value, c.server.limits.perToken, 0, 1 << 30);
        } else if (arg == "--rate-address") {
            ok = ParseNumber(value, c.server.limits.perAddress, 0, 1 << 30);
        } else if (arg == "--trusted-proxy") {
            c.server.trustedProxy = value;
        } else if (arg == "--log-file") {
            c.logFile = value;
        } else {
            std::fprintf(stderr, "rankd: unknown option %s\n%s", argv[i - 1], kUsage);
            return std::nullopt;
        }
        if (!ok) {
            std::fprintf(stderr, "rankd: %s %s is not a valid value\n%s", argv[i - 1], argv[i],
                         kUsage);
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Command> command = Parse(argc, argv);
    // The exit status is 2 for a command line that was not understood and 1 for a failure to start
    // or serve.
    if (!command) return 2;
    // Opened ahead of the other start-up steps, so that their log lines can reach the file as
    // well.
    if (!command->logFile.empty() && !rankd::ServiceLog::OpenFile(command->logFile)) {
        std::fprintf(stderr, "rankd: cannot open the log file %s\n", command->logFile.c_str());
        return 1;
    }
    // SIGINT and SIGTERM end the service in order: blocked here for every thread, and taken by
    // one that waits for them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // Has to come before the threads below are started, since a new thread inherits its creator's
    // mask. A thread with these signals unblocked could take one with the default action, which
    // ends the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    rankd::RankServer server(command->server);
    // The result is kept because with --port 0 the port is known only after binding; it is what
    // the port file and the log line give.
    const int port = server.Bind();
    if (port <= 0) return 1;
    {
        // This link lives only for the durability check and closes with the block. A warning is
        // logged and the start goes on.
        rankd::RedisLink link(command->server.redisHost, command->server.redisPort,
                              command->server.redisTimeout);
        if (std::string warning = rankd::BoardStore::DurabilityWarning(link); !warning.empty())
            rankd::LogWarning(warning);
    }

    std::thread waiter([&server, stopping] {
        int sig = 0;
        sigwait(&stopping, &sig);
        rankd::Log(std::string("rankd: ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                   " received; stopping");
        server.Stop();
    });
    // Detached because Run can also end without a signal; the waiter would then still sit in
    // sigwait, and joining it would hang the exit.
    waiter.detach();

    // Runs beside the main thread, which is held in Run while the service is up. Waiting first
    // means that whoever finds the port file finds a running server.
    std::thread announce([&] {
        server.WaitUntilRunning();
        if (!command->portFile.empty()) {
            // Written whole under another name first, so a reader never sees half a number.
            const std::string temp = command->portFile + ".part";
            // The unnamed stream is destroyed at the end of this statement, so the number is
            // flushed and the file closed before the rename.
            std::ofstream(temp) << port << "\n";
            std::rename(temp.c_str(), command->portFile.c_str());
        }
        rankd::Log("rankd: listening on http://" + command->server.host + ":" +
                   std::to_string(port) + ", boards in Redis at " + command->server.redisHost +
                   ":" + std::to_string(command->server.redisPort));
    });
    const bool served = server.Run();
    // The thread uses locals of main by reference, so it must finish before any return below.
    announce.join();
    if (!served) return 1;
    rankd::Log("rankd: stopped");
    return 0;
}
