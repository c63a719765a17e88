#pragma once
// A light show tints every lit copy of the frame by one light, so the kept background picture
// of the frame (SdlGraphics) no longer matches the start of the frame and each full-screen layer
// under it would be blended twice (the light's multiplied pass and its added pass). When the
// background was drawn from white copies only and the frame draws those same copies lit by one
// light, the light is put on the background picture instead: one pass over its pixels per
// distinct light, then one plain copy a frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

// One light over white copies: each channel multiplied by `multiply` / 255, then `add` / 255 of
// the picture added (the part of the light above 1); 255s and 0s change nothing.
struct UniformLight {
    uint8_t multiply[3] = {255, 255, 255};
    uint8_t add[3] = {0, 0, 0};
    bool operator==(const UniformLight&) const = default;
};

namespace LitBackground {

// Whether a background of these commands can be lit as one picture: a clear, then white
// copies (and clip changes) only.
bool CanLight(const std::vector<DrawCommand>& background);
// How many commands at the start of `frame` draw `background` lit by one light (written to
// `light`); 0 when they do not.
size_t Match(const std::vector<DrawCommand>& background, const std::vector<DrawCommand>& frame,
             UniformLight& light);
// Lights opaque ARGB pixels as the renderer's two passes would light them.
void LightPixels(const uint32_t* from, uint32_t* to, size_t count, const UniformLight& light);

}  // namespace LitBackground
