#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

// A pixel's four channels (blue, green, red, alpha: its bytes in memory order) as 16-bit lanes,
// so that each step below works on all of them at once (the compiler keeps them in one vector
// register where the machine has one).
typedef uint8_t Bytes4 __attribute__((vector_size(4)));
typedef uint16_t Lanes4 __attribute__((vector_size(8)));

inline Lanes4 Widen(uint32_t p) {
    Bytes4 b;
    std::memcpy(&b, &p, sizeof p);
    return __builtin_convertvector(b, Lanes4);
}

inline uint32_t Narrow(Lanes4 v) {
    const Bytes4 b = __builtin_convertvector(v, Bytes4);
    uint32_t p;
    std::memcpy(&p, &b, sizeof p);
    return p;
}

// Between two pixels, `f` of 256 towards the second (255 x 256 still fits a lane).
inline Lanes4 Mix(Lanes4 p, Lanes4 q, uint16_t f) {
    return (p * static_cast<uint16_t>(256 - f) + q * f) >> 8;
}

// v x by / 255, rounded, for `by` up to 255 (the sum fits a lane).
template <typename By>
inline Lanes4 Scale255(Lanes4 v, By by) {
    return (v * by + 127) / 255;
}

inline Lanes4 Min255(Lanes4 v) {
    const Lanes4 full = {255, 255, 255, 255};
    return v > full ? full : v;
}

// `d` with the picture's pixel `s` drawn over it as `copy` asks (`tint` and `bright` its tints
// as lanes): tinted, blended or added, and the brighter pass added; the target's alpha stays.
inline uint32_t Blend(uint32_t d, Lanes4 s, const TurnedCopy& copy, Lanes4 tint, Lanes4 bright) {
    const Lanes4 lit = Scale255(s, tint);
    const uint16_t alpha = lit[3];
    if (alpha == 0) return d;
    const Lanes4 under = Widen(d);
    Lanes4 out = copy.add ? Min255(under + Scale255(lit, alpha))
                          : (lit * alpha + under * static_cast<uint16_t>(255 - alpha) + 127) / 255;
    if (copy.brighter) out = Min255(out + Scale255(Scale255(s, bright), alpha));
    return (Narrow(out) & 0x00ffffffu) | (d & 0xff000000u);
}

}  // namespace

void DrawTurned(const TurnedPicture& picture, const TurnedTarget& target, const TurnedCopy& copy) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || copy.a == 0) return;
    const double radians = copy.degrees * std::numbers::pi / 180;
    const double cs = std::cos(radians), sn = std::sin(radians);
    // The size drawn, and picture pixels per drawn pixel (negative where mirrored).
    const double dw = copy.width > 0 ? copy.width : w, dh = copy.height > 0 ? copy.height : h;
    const double scaleX = (copy.flipX ? -1 : 1) * w / dw, scaleY = (copy.flipY ? -1 : 1) * h / dh;

    // Where the turned picture can reach, cut to the clip.
    double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
    for (const auto& [qx, qy] : {std::pair{0.0, 0.0}, {dw, 0.0}, {0.0, dh}, {dw, dh}}) {
        const double dx = copy.x + qx - copy.centreX, dy = copy.y + qy - copy.centreY;
        const double px = copy.centreX + cs * dx - sn * dy;
        const double py = copy.centreY + sn * dx + cs * dy;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    const int x0 = std::max(target.clipX, static_cast<int>(std::floor(left)) - 1);
    const int x1 = std::min(target.clipX + target.clipW, static_cast<int>(std::ceil(right)) + 1);
    const int y0 = std::max(target.clipY, static_cast<int>(std::floor(top)) - 1);
    const int y1 = std::min(target.clipY + target.clipH, static_cast<int>(std::ceil(bottom)) + 1);
    if (x0 >= x1 || y0 >= y1) return;

    // A target pixel's centre, turned back into the picture, in 16.16 fixed point from the
    // centre of the picture's first pixel.
    const double cx = copy.centreX - copy.x, cy = copy.centreY - copy.y;
    constexpr double One = 65536;
    const auto stepU = static_cast<int64_t>(std::lround(cs * scaleX * One));
    const auto stepV = static_cast<int64_t>(std::lround(-sn * scaleY * One));
    const Lanes4 tint = {copy.b, copy.g, copy.r, copy.a};
    const Lanes4 bright = {copy.brightB, copy.brightG, copy.brightR, 255};
    // Bands of rows drawn a stretch of columns at a time, so that the part of the picture they
    // read stays in the cache however it is turned.
    constexpr int Band = 16, Stretch = 64;
    struct Row {
        int first = 0, last = 0;
        int64_t u = 0, v = 0;  // at the row's first column x0
    };
    for (int top = y0; top < y1; top += Band) {
        Row rows[Band];
        const int count = std::min(Band, y1 - top);
        int bandFirst = x1, bandLast = x0;
        for (int i = 0; i < count; ++i) {
            const int py = top + i;
            const double dx = x0 + 0.5 - copy.centreX, dy = py + 0.5 - copy.centreY;
            Row& row = rows[i];
            const double u = cx * std::fabs(scaleX) + (cs * dx + sn * dy) * scaleX - 0.5;
            const double v = cy * std::fabs(scaleY) + (-sn * dx + cs * dy) * scaleY - 0.5;
            row.u = static_cast<int64_t>(std::llround(u * One));
            row.v = static_cast<int64_t>(std::llround(v * One));
            // Only the stretch of the row that turns back into the picture is visited.
            double from = x0, to = x1;
            for (const auto& [at, step, limit] :
                 {std::tuple{row.u, stepU, static_cast<int64_t>(w - 1) << 16},
                  std::tuple{row.v, stepV, static_cast<int64_t>(h - 1) << 16}}) {
                if (step == 0) {
                    if (at < 0 || at >= limit) from = to;
                    continue;
                }
                const double a = static_cast<double>(-at) / static_cast<double>(step);
                const double b = static_cast<double>(limit - at) / static_cast<double>(step);
                from = std::max(from, x0 + std::floor(std::min(a, b)) - 1);
                to = std::min(to, x0 + std::ceil(std::max(a, b)) + 1);
            }
            row.first = static_cast<int>(from);
            row.last = std::max(row.first, static_cast<int>(to));
            if (row.first < row.last) {
                bandFirst = std::min(bandFirst, row.first);
                bandLast = std::max(bandLast, row.last);
            }
        }
        for (int left = bandFirst; left < bandLast; left += Stretch) {
            for (int i = 0; i < count; ++i) {
                const Row& row = rows[i];
                const int first = std::max(row.first, left);
                const int last = std::min(row.last, left + Stretch);
                if (first >= last) continue;
                int64_t u = row.u + stepU * (first - x0);
                int64_t v = row.v + stepV * (first - x0);
                uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(top + i) * target.pitch;
                for (int px = first; px < last; ++px, u += stepU, v += stepV) {
                    const int64_t sx = u >> 16, sy = v >> 16;
                    // As SDL's own turning does: only where all four neighbours lie in the picture.
                    if (sx < 0 || sy < 0 || sx >= w - 1 || sy >= h - 1) continue;
                    auto at = [&](int64_t x, int64_t y) {
                        return picture.pixels[static_cast<std::ptrdiff_t>(y) * w + x];
                    };
                    const uint32_t p00 = at(sx, sy), p10 = at(sx + 1, sy);
                    const uint32_t p01 = at(sx, sy + 1), p11 = at(sx + 1, sy + 1);
                    if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;  // clear all around
                    const auto fx = static_cast<uint16_t>((u >> 8) & 0xff);
                    const auto fy = static_cast<uint16_t>((v >> 8) & 0xff);
                    const Lanes4 sample =
                        Mix(Mix(Widen(p00), Widen(p10), fx), Mix(Widen(p01), Widen(p11), fx), fy);
                    out[px] = Blend(out[px], sample, copy, tint, bright);
                }
            }
        }
    }
}

void TintPicture(const TurnedPicture& picture, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 std::vector<uint32_t>& to) {
    const size_t count = static_cast<size_t>(std::max(picture.width, 0)) *
                         static_cast<size_t>(std::max(picture.height, 0));
    to.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = picture.pixels[i];
        to[i] = ((p >> 24) * a / 255) << 24 | (((p >> 16) & 0xff) * r / 255) << 16 |
                (((p >> 8) & 0xff) * g / 255) << 8 | (p & 0xff) * b / 255;
    }
}
