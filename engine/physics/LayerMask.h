#pragma once
// Layers of scene objects and masks of layers. The game's layers have fixed numbers so that
// authored objects, masks and the collision matrix agree; the other numbers up to 31 are free.

#include <initializer_list>
#include <string>
#include <string_view>

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}    // NOLINT: a mask is its bits
    constexpr operator int() const { return value; }  // NOLINT
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < MaxLayers && (value & (1 << layer)) != 0;
    }

    // The layer number of a name, or -1 when there is no such layer.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed one.
    static std::string LayerToName(int layer);
    // A mask of the named layers; unknown names add nothing (and log a warning).
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    static constexpr int MaxLayers = 32;
    static constexpr int Default = 0;
    static constexpr int Ball = 1;
    static constexpr int Shooter = 2;
    static constexpr int Border = 3;
    static constexpr int Character = 4;
    static constexpr int AllLayers = -1;
};
