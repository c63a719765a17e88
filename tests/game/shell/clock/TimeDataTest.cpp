// The clock: the SNTP exchange against a responder on this machine, the fallback to the device
// clock, game seconds and days.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/shell/clock/TimeData.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

using namespace std::chrono;

namespace {

// How long an exchange that is answered may take on a loaded machine: it returns as soon as the
// answer is in, so the limit only costs time when something is broken.
constexpr milliseconds Answered = seconds(120);

// A one-shot SNTP server on 127.0.0.1: answers the first request with its replies in order
// (nothing when there are none) and records what it received. Each reply carries the request's
// transmit stamp as its originate stamp, as a real server's does; `tamper` then spoils the
// first reply. It waits for the request as long as it lives.
class Responder {
public:
    using Tamper = void (*)(std::vector<uint8_t>&);
    // An empty `reply` still makes a list of one entry, which the thread skips: the request is
    // received and recorded but nothing is sent back.
    explicit Responder(std::vector<uint8_t> reply, Tamper tamper = nullptr)
        : Responder(std::vector<std::vector<uint8_t>>{std::move(reply)}, tamper) {}
    // The socket is bound and its port known before the thread starts, so Server() is right as
    // soon as the constructor returns. A request sent before the thread reaches recvfrom waits in
    // the socket's buffer.
    Responder(std::vector<std::vector<uint8_t>> replies, Tamper tamper)
        : replies_(std::move(replies)) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so responders never fight over a fixed one;
        // getsockname then reads the choice back for Server().
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        timeval tv{static_cast<time_t>(duration_cast<seconds>(Answered).count()), 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        thread_ = std::thread([this, tamper] {
            std::array<uint8_t, 64> buf{};
            sockaddr_in from{};
            socklen_t flen = sizeof(from);
            ssize_t n =
                recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &flen);
            // A time-out or error gives -1 and a socket that was shut down can give 0; either way
            // the thread ends with request_ empty and no reply sent.
            if (n > 0) {
                request_.assign(buf.begin(), buf.begin() + n);
                for (size_t i = 0; i < replies_.size(); ++i) {
                    std::vector<uint8_t>& reply = replies_[i];
                    if (reply.empty()) continue;
                    // Bytes 40-47 of a request hold its transmit stamp and bytes 24-31 of a reply
                    // the originate stamp. The size checks keep the copy inside both buffers; a
                    // 40-byte reply is still long enough to be stamped.
                    if (reply.size() >= 32 && request_.size() >= 48)
                        std::copy(request_.begin() + 40, request_.begin() + 48, reply.begin() + 24);
                    // Must come after the stamp is copied in: a tamper that spoils the originate
                    // stamp would otherwise be overwritten.
                    if (i == 0 && tamper) tamper(reply);
                    sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                           flen);
                }
            }
        });
    }
    ~Responder() {
        // A request that never came (the test failed before sending it) ends the wait.
        shutdown(fd_, SHUT_RDWR);
        // The thread uses fd_ until it ends, so the join comes before the close. Request() may
        // have joined it already, hence the check.
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    // Valid once the exchange is over (the destructor joins).
    const std::vector<uint8_t>& Request() {
        // The thread writes request_, so it may be read only after the join. Later calls find
        // nothing to join and return the same bytes.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    // Stamped and spoiled in place by the thread, so nothing else may touch them while it runs.
    std::vector<std::vector<uint8_t>> replies_;
    std::vector<uint8_t> request_;
    // Started in the constructor's body, when the other members already exist. It must be joined
    // before destruction, because destroying a joinable std::thread ends the program.
    std::thread thread_{};
};

// Builds a reply whose transmit stamp is big-endian at bytes 40-47: whole seconds since 1900, then
// a fraction in units of 1/2^32 second, so 0x80000000 is half a second. `size` must be at least 1.
std::vector<uint8_t> Reply(uint32_t seconds, uint32_t fraction, size_t size = 48) {
    std::vector<uint8_t> r(size, 0);
    // In bits 00 011 100: no leap warning, version 3, mode 4.
    r[0] = 0x1C;             // server mode
    if (size > 1) r[1] = 2;  // stratum 2
    const uint8_t stamp[8] = {uint8_t(seconds >> 24),  uint8_t(seconds >> 16),
                              uint8_t(seconds >> 8),   uint8_t(seconds),
                              uint8_t(fraction >> 24), uint8_t(fraction >> 16),
                              uint8_t(fraction >> 8),  uint8_t(fraction)};
    // A short packet gets only the part of the stamp that fits; with a size of 40 it gets none.
    for (size_t i = 0; i < 8 && 40 + i < size; ++i)
        r[40 + i] = stamp[i];
    return r;
}

class TimeDataTest : public EngineTest {
protected:
    ~TimeDataTest() override { Settings::ResetForTests(); }
    // The exchange before said 2024-01-01 too, so that answer is believed whatever this
    // machine's clock says.
    static void Confirm2024() {
        PlayerPrefs::SetString(
            "UnconfirmedTimeOffset",
            std::to_string(int64_t{3913056000000} - static_cast<int64_t>(TimeSync::DeviceTime())));
    }
};

DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return DateTime(sys_days(year(y) / month(mo) / day(d))) + hours(h) + minutes(mi) +
           std::chrono::seconds(s) + milliseconds(ms);
}

TEST_F(TimeDataTest, ExchangeSendsAClientRequestAndReadsTheTransmitStamp) {
    struct Case {
        uint32_t seconds, fraction;
        uint64_t ms;
    };
    // The expected value is seconds * 1000 plus the fraction * 1000 / 2^32, cut down to a whole
    // number: 0x40000000 is a quarter, so 250, and 0xFFFFFFFF gives 999.99..., so 999.
    const Case cases[] = {
        {1, 0x80000000u, 1500},                      // half a second in the fraction
        {0, 0xFFFFFFFFu, 999},                       // the fraction never rounds up a second
        {3913056000u, 0x40000000u, 3913056000250u},  // 2024-01-01 00:00:00.25
    };
    for (const Case& c : cases) {
        // A responder answers a single request, so each case needs its own.
        Responder server(Reply(c.seconds, c.fraction));
        auto answer = TimeSync::Exchange(server.Server(), Answered);
        ASSERT_TRUE(answer.has_value()) << c.seconds;
        EXPECT_EQ(*answer, c.ms);
        const auto& request = server.Request();
        ASSERT_EQ(request.size(), 48u);
        // In bits 00 011 011: version 3, mode 3, a client's request. Bytes 1 to 39 stay zero.
        EXPECT_EQ(request[0], 0x1B);
        for (size_t i = 1; i < 40; ++i)
            EXPECT_EQ(request[i], 0) << i;
        // The transmit stamp is set, so the reply can be matched to the request.
        EXPECT_TRUE(std::any_of(request.begin() + 40, request.end(), [](uint8_t b) { return b; }));
    }
}

TEST_F(TimeDataTest, FailedExchangesFallBackToTheDeviceClockWithALogLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;  // empty: the responder stays silent
        bool useResponder;
        std::string server;
    };
    std::vector<Case> cases;
    // Forty bytes end just before the transmit stamp, so there is no time to read.
    cases.push_back({"short reply", Reply(1, 0, 40), true, ""});
    cases.push_back({"no reply", {}, true, ""});
    cases.push_back({"unresolvable host", {}, false, "no host here"});
    cases.push_back({"bad port", {}, false, "127.0.0.1:http"});
    for (Case& c : cases) {
        // Declared outside the `if` so that the responder outlives the exchange below; the cases
        // without one name a server that cannot be used.
        std::optional<Responder> server;
        if (c.useResponder) {
            server.emplace(c.reply);
            c.server = server->Server();
        }
        // Drops the lines of earlier cases, so the check at the end sees only this one's.
        log_.Clear();
        // Read before and again after the fallback: the time taken must lie between the two
        // readings, which proves that it came from the device clock without fixing its value.
        const uint64_t before = TimeSync::DeviceTime();
        auto answer = TimeSync::Exchange(c.server, milliseconds(300));
        EXPECT_FALSE(answer.has_value()) << c.what;
        const uint64_t got = TimeSync::TakeAnswer(answer, c.server);
        EXPECT_GE(got, before) << c.what;
        EXPECT_LE(got, TimeSync::DeviceTime()) << c.what;
        EXPECT_TRUE(log_.Contains("Can not get net time From " + c.server, LogType::Log)) << c.what;
    }
}

TEST_F(TimeDataTest, RepliesThatAreNotASoundAnswerAreSkippedForTheGoodOne) {
    constexpr uint32_t kGood = 3913056000u;  // 2024-01-01
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    };
    // Each entry breaks one thing in an otherwise good reply. OR with 0xC0 sets both leap bits,
    // which means an unsynchronised server. Byte 31 is the last of the originate stamp, and XOR
    // with a nonzero value changes it whatever the request held, so it can never match.
    const Case cases[] = {
        {"client mode", [](std::vector<uint8_t>& r) { r[0] = 0x1B; }},
        {"kiss-of-death stratum 0", [](std::vector<uint8_t>& r) { r[1] = 0; }},
        {"alarm flag", [](std::vector<uint8_t>& r) { r[0] |= 0xC0; }},
        {"stratum 16", [](std::vector<uint8_t>& r) { r[1] = 16; }},
        {"zero transmit time",
         [](std::vector<uint8_t>& r) { std::fill(r.begin() + 40, r.end(), 0); }},
        {"someone else's request", [](std::vector<uint8_t>& r) { r[31] ^= 0x5A; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Alone, the spoiled reply must give no answer at all; the short limit is waited out
            // here in every case, so it is kept small.
            Responder alone(Reply(kGood, 0), c.spoil);
            EXPECT_FALSE(TimeSync::Exchange(alone.Server(), milliseconds(200)).has_value());
        }
        // Junk first, then the good reply within the time-out: the good one is taken.
        Responder server({Reply(kGood - 86400 * 365, 0), Reply(kGood, 0)}, c.spoil);
        // Only the first reply is spoiled, and it carries a time 365 days earlier, so the value
        // returned tells which of the two was taken.
        auto answer = TimeSync::Exchange(server.Server(), Answered);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, uint64_t{kGood} * 1000);
    }
}

TEST_F(TimeDataTest, AnAnswerFarFromTheDeviceIsTakenOnlyWhenTheNextExchangeConfirmsIt) {
    constexpr int64_t kDay = 86400000;
    constexpr int64_t kYear = 365 * kDay;
    const uint64_t device = (uint64_t{3913056000u} + 86400 * 365 * 2) * 1000;  // 2026
    struct Case {
        const char* what;
        int64_t off;  // answer minus device
        std::optional<int64_t> carried;
        bool believed;
        std::optional<int64_t> carries;
    };
    const Case cases[] = {
        {"near the device", 30000, std::nullopt, true, std::nullopt},
        {"a day off", kDay, std::nullopt, true, std::nullopt},
        {"near the device, clearing what was to confirm", -5000, 4 * kYear, true, std::nullopt},
        {"4 years ahead, the first time", 4 * kYear, std::nullopt, false, 4 * kYear},
        {"4 years ahead, said again", 4 * kYear + 90000, 4 * kYear, true, std::nullopt},
        {"3 years ahead after 4 years ahead", 3 * kYear, 4 * kYear, false, 3 * kYear},
        {"device set a year ahead, good server, first", -kYear, std::nullopt, false, -kYear},
        {"device set a year ahead, good server, again", -kYear - 1000, -kYear, true, std::nullopt},
        {"eleven minutes from what was said", kDay * 2 + 11 * 60000, kDay * 2, false,
         kDay * 2 + 11 * 60000},
    };
    for (const Case& c : cases) {
        const TimeSync::Verdict v = TimeSync::Judge(
            static_cast<uint64_t>(static_cast<int64_t>(device) + c.off), device, c.carried);
        EXPECT_EQ(v.believed, c.believed) << c.what;
        EXPECT_EQ(v.unconfirmed, c.carries) << c.what;
    }
    // Before the game's first day nothing is ever taken, nor carried.
    for (uint64_t answer : {uint64_t{5000}, TimeSync::GameEra - 1000}) {
        const TimeSync::Verdict v = TimeSync::Judge(answer, TimeSync::GameEra + 1000, std::nullopt);
        EXPECT_FALSE(v.believed);
        EXPECT_FALSE(v.unconfirmed);
    }
}

// The server that answers years ahead: the first answer waits for the next one, and
// until it comes the device clock runs the game.
TEST_F(TimeDataTest, AServerYearsAheadIsBelievedOnlyWhenItSaysSoTwice) {
    constexpr uint64_t kYear = 365ULL * 86400 * 1000;
    auto exchange = [&](uint64_t answerMs) {
        Responder server(Reply(static_cast<uint32_t>(answerMs / 1000), 0));
        Settings::Override("Constant.TimeServer", server.Server());
        TimeData clock;
        clock.SyncTime();
        return clock.baseTime;
    };
    auto nearDevice = [](uint64_t ms) {
        return std::llabs(static_cast<int64_t>(ms - TimeSync::DeviceTime())) < 60000;
    };
    EXPECT_TRUE(nearDevice(exchange(TimeSync::DeviceTime() + 4 * kYear)));
    EXPECT_TRUE(log_.Contains("days off the device clock", LogType::Warning));
    EXPECT_TRUE(PlayerPrefs::HasKey("UnconfirmedTimeOffset"));
    const uint64_t ahead = exchange(TimeSync::DeviceTime() + 4 * kYear);
    EXPECT_FALSE(nearDevice(ahead)) << "said twice, it is believed";
    EXPECT_FALSE(PlayerPrefs::HasKey("UnconfirmedTimeOffset"));
    // A good answer, then one 3 years ahead: that one is not taken on its own either.
    EXPECT_TRUE(nearDevice(exchange(TimeSync::DeviceTime())));
    EXPECT_TRUE(nearDevice(exchange(TimeSync::DeviceTime() + 3 * kYear)));
    // A server that cannot be reached confirms nothing and forgets nothing.
    Settings::Override("Constant.TimeServer", "127.0.0.1:http");
    TimeData offline;
    offline.SyncTime();
    EXPECT_TRUE(PlayerPrefs::HasKey("UnconfirmedTimeOffset"));
}

// A reply shorter than a whole packet has no transmit stamp: what the buffer holds past its end
// (here the stamp of a datagram skipped before it) must not become the clock's time.
TEST_F(TimeDataTest, AShortReplyIsNeverReadPastItsEnd) {
    const uint64_t stale = TimeSync::DeviceTime() + 6ULL * 3600 * 1000;  // believable at once
    std::vector<uint8_t> skipped = Reply(static_cast<uint32_t>(stale / 1000), 0);
    std::vector<uint8_t> shortReply = Reply(static_cast<uint32_t>(stale / 1000), 0, 40);
    // The first is someone else's (its originate stamp is spoilt), the second ours but short.
    Responder server({skipped, shortReply}, [](std::vector<uint8_t>& r) { r[24] ^= 0x5A; });
    Settings::Override("Constant.TimeServer", server.Server());
    TimeData clock;
    clock.SyncTime();
    EXPECT_LT(std::llabs(static_cast<int64_t>(clock.baseTime - TimeSync::DeviceTime())), 60000)
        << "the clock took a time read past the end of a 40-byte reply";
}

TEST_F(TimeDataTest, SyncTimeAsksTheConfiguredServer) {
    Responder server(Reply(3913056000u, 0));
    Settings::Override("Constant.TimeServer", server.Server());
    Confirm2024();
    TimeData clock;
    DateTime device = At(2000, 1, 1, 0, 0, 0);  // the device is far off; the network wins
    clock.SetDeviceClock([&] { return device; });
    clock.SyncTime();
    EXPECT_EQ(clock.baseTime, 3913056000000u);
    EXPECT_EQ(clock.GetCurrentTime(), At(2024, 1, 1, 0, 0, 0));
    device += milliseconds(61500);
    EXPECT_EQ(clock.GetCurrentTime(), At(2024, 1, 1, 0, 1, 1, 500));
    EXPECT_FALSE(log_.Contains("Can not get net time"));
    EXPECT_FALSE(PlayerPrefs::HasKey("UnconfirmedTimeOffset"));
}

TEST_F(TimeDataTest, AnImplausibleAnswerLeavesTheDeviceClockInCharge) {
    Responder server(Reply(1, 0));  // 1900-01-01 00:00:01
    Settings::Override("Constant.TimeServer", server.Server());
    TimeData clock;
    const uint64_t before = TimeSync::DeviceTime();
    clock.SyncTime();
    EXPECT_GE(clock.baseTime, before);
    EXPECT_TRUE(log_.Contains("lies before the game's first day", LogType::Warning));
    EXPECT_FALSE(PlayerPrefs::HasKey("UnconfirmedTimeOffset"));
}

TEST_F(TimeDataTest, BackgroundSyncKeepsFramesRunningAndSetsTheClockOnTheMainLoop) {
    Responder server(Reply(3913056000u, 0));
    Settings::Override("Constant.TimeServer", server.Server());
    Confirm2024();
    TimeData clock;
    struct Host : Component {};
    auto* host = GameObject::Create("Clock")->AddComponent<Host>();
    TaskHandle sync = host->StartTask(clock.SyncTimeInBackground());
    EXPECT_EQ(clock.baseTime, 0u);
    // Headless frames take no real time; give the worker real time between them.
    for (const auto until = steady_clock::now() + Answered;
         sync.IsRunning() && steady_clock::now() < until;) {
        Runner().RunFrames(1);
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_FALSE(sync.IsRunning());
    EXPECT_EQ(clock.baseTime, 3913056000000u);
}

// The page synchronises in the background: until then the clock reads 1900, and every stamp would
// look as if it lay in the future.
TEST_F(TimeDataTest, AClockNotSynchronisedYetLeavesStoredMomentsAlone) {
    TimeData clock;
    PlayerPrefs::SetInt("FillLifeTime", 250000000);
    EXPECT_EQ(clock.StoredMoment("FillLifeTime", 0), 250000000);
    EXPECT_EQ(PlayerPrefs::GetInt("FillLifeTime"), 250000000);
    EXPECT_EQ(log_.Count(LogType::Warning), 0);
    clock.SyncTime(TimeSync::GameEra + 1000ULL * 200000000);
    EXPECT_EQ(clock.StoredMoment("FillLifeTime", 0), 200000000);
    EXPECT_EQ(PlayerPrefs::GetInt("FillLifeTime"), 200000000);
    EXPECT_TRUE(log_.Contains("has gone back", LogType::Warning));
}

TEST_F(TimeDataTest, GameSecondsRoundHalfToEvenAndHoldTheCap) {
    struct Case {
        DateTime time;
        int seconds;
    };
    // Zero is 2019-04-29 00:00 UTC. Ties go to the even second on both sides of it: 1.5 gives 2,
    // -0.5 gives 0 and -1.5 gives -2. The year 2100 is more than 2^31 - 1 seconds away, so it
    // stops at the largest int.
    const Case cases[] = {
        {At(2019, 4, 29, 0, 0, 0), 0},
        {At(2019, 4, 30, 0, 0, 0), 86400},
        {At(2019, 4, 29, 0, 0, 0, 499), 0},
        {At(2019, 4, 29, 0, 0, 0, 500), 0},  // tie to even
        {At(2019, 4, 29, 0, 0, 1, 500), 2},  // tie to even
        {At(2019, 4, 29, 0, 0, 2, 501), 3},
        {At(2019, 4, 28, 23, 59, 59, 500), 0},  // -0.5 ties to 0
        {At(2019, 4, 28, 23, 59, 58, 500), -2},
        {At(2100, 1, 1, 0, 0, 0), 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeData::ToTimeSeconds(c.time), c.seconds);
    EXPECT_EQ(TimeData::ToDateTime(86400), At(2019, 4, 30, 0, 0, 0));
    EXPECT_EQ(TimeData::ToTimeSeconds(TimeData::ToDateTime(123456789)), 123456789);
}

TEST_F(TimeDataTest, DaysChangeAtMidnightUtc) {
    TimeData clock;
    DateTime device = At(2024, 5, 1, 23, 59, 59);
    clock.SetDeviceClock([&] { return device; });
    // Hands in the device's own time, counted from NetworkEra, so the clock starts at 23:59:59 and
    // no server is needed.
    clock.SyncTime(static_cast<uint64_t>((device - TimeData::NetworkEra()).count()));
    const int stamp = clock.GetCurrentSeconds();
    EXPECT_TRUE(clock.IsSameDay(stamp));
    // One second crosses into 2 May, so a stamp only a second old already belongs to another day:
    // the calendar date counts, not 24 hours passed.
    device += std::chrono::seconds(1);
    EXPECT_FALSE(clock.IsSameDay(stamp));
    EXPECT_TRUE(clock.IsSameDay(clock.GetCurrentSeconds()));
    EXPECT_FALSE(clock.IsSameDay(0));
}

}  // namespace
