/*
 * Layer names and numbers are matched through one small table, which the mask builder also uses.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Debug.h"

namespace {
// The index is the layer number, so the order must match the constants in LayerMask: "Border" at 3
// is Border.
constexpr std::string_view kNames[] = {"Default", "Ball", "Shooter", "Border", "Character"};
constexpr int kNamed = static_cast<int>(std::size(kNames));
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (int i = 0; i < kNamed; ++i) {
        if (kNames[i] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kNamed) return {};
    return std::string(kNames[layer]);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int bits = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Debug::LogWarning("Unknown layer '{0}' in a layer mask", n);
            continue;
        }
        // "Ball" and "Border" give 2 | 8 = 10.
        bits |= 1 << layer;
    }
    return bits;
}
