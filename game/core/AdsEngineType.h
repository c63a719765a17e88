#pragma once
// The two ad networks that serve rewarded videos.

#include <cstdint>

enum class AdsEngineType : int32_t { Invalid = 0, VideoAds = 1, SlotAds = 2 };
