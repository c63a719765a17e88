// Time-server replies: the first 8 bytes are our request's transmit stamp, the rest is what came
// back. Only a sound reply to that request yields a time.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/time/TimeSync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const uint8_t* request = data;
    const uint8_t* reply = data + 8;
    const size_t replySize = size - 8;
    const auto answer = TimeSync::ReadReply(reply, replySize, request);
    if (answer) {
        if (replySize < 48 || (reply[0] & 7) != 4 || reply[1] == 0 || reply[1] > 15 ||
            (reply[0] >> 6) == 3 || std::memcmp(reply + 24, request, 8) != 0) {
            __builtin_trap();
        }
        int64_t carried = 0;
        std::memcpy(&carried, request, 8);
        TimeSync::Judge(*answer, TimeSync::DeviceTime(), carried);
        TimeSync::Judge(*answer, static_cast<uint64_t>(carried), std::nullopt);
    }
    return 0;
}
