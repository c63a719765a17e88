// The clock: the SNTP exchange against a responder on this machine, the fallback to the device
// clock, game seconds and days.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "services/settings/Settings.h"
#include "game/shell/clock/TimeData.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

using namespace std::chrono;

namespace {

// A one-shot SNTP server on 127.0.0.1: answers the first request with `reply` (nothing when it
// is empty) and records what it received.
class Responder {
public:
    explicit Responder(std::vector<uint8_t> reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        timeval tv{2, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        thread_ = std::thread([this] {
            std::array<uint8_t, 64> buf{};
            sockaddr_in from{};
            socklen_t flen = sizeof(from);
            ssize_t n =
                recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &flen);
            if (n > 0) {
                request_.assign(buf.begin(), buf.begin() + n);
                if (!reply_.empty()) {
                    sendto(fd_, reply_.data(), reply_.size(), 0, reinterpret_cast<sockaddr*>(&from),
                           flen);
                }
            }
        });
    }
    ~Responder() {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    // Valid once the exchange is over (the destructor joins).
    const std::vector<uint8_t>& Request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<uint8_t> reply_;
    std::vector<uint8_t> request_;
    std::thread thread_{};
};

std::vector<uint8_t> Reply(uint32_t seconds, uint32_t fraction, size_t size = 48) {
    std::vector<uint8_t> r(size, 0);
    r[0] = 0x1C;  // server mode
    const uint8_t stamp[8] = {uint8_t(seconds >> 24),  uint8_t(seconds >> 16),
                              uint8_t(seconds >> 8),   uint8_t(seconds),
                              uint8_t(fraction >> 24), uint8_t(fraction >> 16),
                              uint8_t(fraction >> 8),  uint8_t(fraction)};
    for (size_t i = 0; i < 8 && 40 + i < size; ++i)
        r[40 + i] = stamp[i];
    return r;
}

class TimeDataTest : public EngineTest {
protected:
    ~TimeDataTest() override { Settings::ResetForTests(); }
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
    const Case cases[] = {
        {1, 0x80000000u, 1500},                      // half a second in the fraction
        {0, 0xFFFFFFFFu, 999},                       // the fraction never rounds up a second
        {3913056000u, 0x40000000u, 3913056000250u},  // 2024-01-01 00:00:00.25
    };
    for (const Case& c : cases) {
        Responder server(Reply(c.seconds, c.fraction));
        auto answer = TimeSync::Exchange(server.Server(), milliseconds(2000));
        ASSERT_TRUE(answer.has_value()) << c.seconds;
        EXPECT_EQ(*answer, c.ms);
        const auto& request = server.Request();
        ASSERT_EQ(request.size(), 48u);
        EXPECT_EQ(request[0], 0x1B);
        for (size_t i = 1; i < 48; ++i)
            EXPECT_EQ(request[i], 0) << i;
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
    cases.push_back({"short reply", Reply(1, 0, 40), true, ""});
    cases.push_back({"no reply", {}, true, ""});
    cases.push_back({"unresolvable host", {}, false, "no host here"});
    cases.push_back({"bad port", {}, false, "127.0.0.1:http"});
    for (Case& c : cases) {
        std::optional<Responder> server;
        if (c.useResponder) {
            server.emplace(c.reply);
            c.server = server->Server();
        }
        log_.Clear();
        const uint64_t before = TimeSync::DeviceTime();
        auto answer = TimeSync::Exchange(c.server, milliseconds(300));
        EXPECT_FALSE(answer.has_value()) << c.what;
        const uint64_t got = TimeSync::TakeAnswer(answer, c.server);
        EXPECT_GE(got, before) << c.what;
        EXPECT_LE(got, TimeSync::DeviceTime()) << c.what;
        EXPECT_TRUE(log_.Contains("Can not get net time From " + c.server, LogType::Log))
            << c.what;
    }
}

TEST_F(TimeDataTest, SyncTimeAsksTheConfiguredServer) {
    Responder server(Reply(3913056000u, 0));
    Settings::Override("Constant.TimeServer", server.Server());
    TimeData clock;
    DateTime device = At(2000, 1, 1, 0, 0, 0);  // the device is far off; the network wins
    clock.SetDeviceClock([&] { return device; });
    clock.SyncTime();
    EXPECT_EQ(clock.baseTime, 3913056000000u);
    EXPECT_EQ(clock.GetCurrentTime(), At(2024, 1, 1, 0, 0, 0));
    device += milliseconds(61500);
    EXPECT_EQ(clock.GetCurrentTime(), At(2024, 1, 1, 0, 1, 1, 500));
    EXPECT_FALSE(log_.Contains("Can not get net time"));
}

TEST_F(TimeDataTest, BackgroundSyncKeepsFramesRunningAndSetsTheClockOnTheMainLoop) {
    Responder server(Reply(3913056000u, 0));
    Settings::Override("Constant.TimeServer", server.Server());
    TimeData clock;
    struct Host : Component {};
    auto* host = GameObject::Create("Clock")->AddComponent<Host>();
    TaskHandle sync = host->StartTask(clock.SyncTimeInBackground());
    EXPECT_EQ(clock.baseTime, 0u);
    // Headless frames take no real time; give the worker real time between them.
    for (int i = 0; i < 1000 && sync.IsRunning(); ++i) {
        Runner().RunFrames(1);
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_FALSE(sync.IsRunning());
    EXPECT_EQ(clock.baseTime, 3913056000000u);
}

TEST_F(TimeDataTest, GameSecondsRoundHalfToEvenAndHoldTheCap) {
    struct Case {
        DateTime time;
        int seconds;
    };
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
    clock.SyncTime(static_cast<uint64_t>((device - TimeData::NetworkEra()).count()));
    const int stamp = clock.GetCurrentSeconds();
    EXPECT_TRUE(clock.IsSameDay(stamp));
    device += std::chrono::seconds(1);
    EXPECT_FALSE(clock.IsSameDay(stamp));
    EXPECT_TRUE(clock.IsSameDay(clock.GetCurrentSeconds()));
    EXPECT_FALSE(clock.IsSameDay(0));
}

}  // namespace
