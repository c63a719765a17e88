// The stored stars text: any text gives every level 0 to 3 stars.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/shell/state/PersistData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto stars =
        PersistData::ParseLevelStars(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int s : stars)
        if (s < 0 || s > PersistData::MaxStar) __builtin_trap();
    return 0;
}
