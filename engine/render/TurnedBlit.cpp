#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

// Two pixels' four channels each (blue, green, red, alpha: their bytes in memory order) as 16-bit
// lanes, so that each step below works on all eight at once (the compiler keeps them in one
// vector register where the machine has one).
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

inline Lanes8 Widen(uint32_t p, uint32_t q) {
    const uint64_t both = static_cast<uint64_t>(q) << 32 | p;
    Bytes8 b;
    std::memcpy(&b, &both, sizeof both);
    return __builtin_convertvector(b, Lanes8);
}

inline uint64_t Narrow(Lanes8 v) {
    const Bytes8 b = __builtin_convertvector(v, Bytes8);
    uint64_t both;
    std::memcpy(&both, &b, sizeof both);
    return both;
}

inline Lanes8 Each(uint16_t first, uint16_t second) {
    return Lanes8{first, first, first, first, second, second, second, second};
}

// Between two pixels, `f` of 256 towards the second (255 x 256 still fits a lane).
inline Lanes8 Mix(Lanes8 p, Lanes8 q, Lanes8 f) {
    return (p * (256 - f) + q * f) >> 8;
}

// v x by / 255, rounded, for `by` up to 255 (the sum fits a lane).
inline Lanes8 Scale255(Lanes8 v, Lanes8 by) {
    return (v * by + 127) / 255;
}

inline Lanes8 Min255(Lanes8 v) {
    const Lanes8 full = Each(255, 255);
    return v > full ? full : v;
}

// The pixels under two samples `s` drawn as `copy` asks (`tint` and `bright` its tints as lanes):
// tinted, blended or added, and the brighter pass added. A clear sample leaves its pixel as it
// is; the target's alpha stays.
inline uint64_t Blend(uint64_t under, Lanes8 s, const TurnedCopy& copy, Lanes8 tint,
                      Lanes8 bright) {
    const Lanes8 lit = Scale255(s, tint);
    if (lit[3] == 0 && lit[7] == 0) return under;
    const Lanes8 alpha = Each(lit[3], lit[7]);
    const Lanes8 d = Widen(static_cast<uint32_t>(under), static_cast<uint32_t>(under >> 32));
    Lanes8 out =
        copy.add ? Min255(d + Scale255(lit, alpha)) : (lit * alpha + d * (255 - alpha) + 127) / 255;
    if (copy.brighter) out = Min255(out + Scale255(Scale255(s, bright), alpha));
    constexpr uint64_t Alphas = 0xff000000ff000000ull;
    return (Narrow(out) & ~Alphas) | (under & Alphas);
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
    const Lanes8 tint = {copy.b, copy.g, copy.r, copy.a, copy.b, copy.g, copy.r, copy.a};
    const Lanes8 bright = {copy.brightB, copy.brightG, copy.brightR, 255,
                           copy.brightB, copy.brightG, copy.brightR, 255};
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
                // Two pixels at a time; one outside the picture (or the row) samples clear.
                for (int px = first; px < last; px += 2, u += 2 * stepU, v += 2 * stepV) {
                    uint32_t p[2][4] = {};
                    uint16_t fx[2] = {}, fy[2] = {};
                    for (int k = 0; k < 2 && px + k < last; ++k) {
                        const int64_t pu = u + stepU * k, pv = v + stepV * k;
                        const int64_t sx = pu >> 16, sy = pv >> 16;
                        // As SDL's own turning does: only where all four neighbours lie in the
                        // picture.
                        if (sx < 0 || sy < 0 || sx >= w - 1 || sy >= h - 1) continue;
                        const uint32_t* at = picture.pixels + sy * w + sx;
                        p[k][0] = at[0];
                        p[k][1] = at[1];
                        p[k][2] = at[w];
                        p[k][3] = at[w + 1];
                        fx[k] = static_cast<uint16_t>((pu >> 8) & 0xff);
                        fy[k] = static_cast<uint16_t>((pv >> 8) & 0xff);
                    }
                    uint32_t any = 0;
                    for (const auto& q : p)
                        any |= q[0] | q[1] | q[2] | q[3];
                    if ((any >> 24) == 0) continue;  // clear all around
                    const Lanes8 across = Each(fx[0], fx[1]);
                    const Lanes8 sample =
                        Mix(Mix(Widen(p[0][0], p[1][0]), Widen(p[0][1], p[1][1]), across),
                            Mix(Widen(p[0][2], p[1][2]), Widen(p[0][3], p[1][3]), across),
                            Each(fy[0], fy[1]));
                    const bool pair = px + 1 < last;
                    const uint64_t under =
                        static_cast<uint64_t>(pair ? out[px + 1] : 0) << 32 | out[px];
                    const uint64_t drawn = Blend(under, sample, copy, tint, bright);
                    out[px] = static_cast<uint32_t>(drawn);
                    if (pair) out[px + 1] = static_cast<uint32_t>(drawn >> 32);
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
