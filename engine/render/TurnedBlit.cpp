#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

// Two channels at once: the bytes 0 and 2 of a pixel, or (shifted) 1 and 3.
constexpr uint32_t Lanes = 0x00ff00ff;

// Between two pixels, `f` of 256 towards the second.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
    const uint32_t lo = (((p & Lanes) * (256 - f) + (q & Lanes) * f) >> 8) & Lanes;
    const uint32_t hi = ((((p >> 8) & Lanes) * (256 - f) + ((q >> 8) & Lanes) * f) >> 8) & Lanes;
    return lo | hi << 8;
}

uint32_t Scale255(uint32_t v, uint32_t by) {
    return (v * by + 127) / 255;
}

// Where a new pixel samples the picture along one side: the pixel before it and how far
// towards the next (of 128), as SDL's stretch places it; beyond the picture's edge pixels'
// centres the edge pixel itself.
struct Sample {
    int index = 0;
    uint32_t towards = 0;
};

std::vector<Sample> Samples(int from, int to) {
    const int64_t step = (int64_t{from} << 16) / to;
    const int64_t first = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Sample> samples(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const int64_t at = first + step * i;
        Sample& s = samples[static_cast<size_t>(i)];
        if (at < 0) continue;
        s.index = static_cast<int>(at >> 16);
        if (s.index > from - 2) {
            s.index = from - 1;
        } else {
            s.towards = static_cast<uint32_t>(at >> 9) & 127;
        }
    }
    return samples;
}

// Between four pixels, `fx` and `fy` of 128 towards the second column and row, each channel
// rounded down once at the end, as SDL's SSE2 stretch does (x86 machines all take that path).
uint32_t Mix128(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t left = ((p00 >> shift) & 0xff) * (128 - fy) + ((p01 >> shift) & 0xff) * fy;
        const uint32_t right = ((p10 >> shift) & 0xff) * (128 - fy) + ((p11 >> shift) & 0xff) * fy;
        out |= ((left * (128 - fx) + right * fx) >> 14) << shift;
    }
    return out;
}

}  // namespace

void DrawTurned(const TurnedPicture& picture, const TurnedTarget& target, const TurnedCopy& copy) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || copy.a == 0) return;
    const double radians = copy.degrees * std::numbers::pi / 180;
    const double cs = std::cos(radians), sn = std::sin(radians);

    // Where the turned picture can reach, cut to the clip.
    double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
    for (const auto& [qx, qy] :
         {std::pair{0.0, 0.0}, {1.0 * w, 0.0}, {0.0, 1.0 * h}, {1.0 * w, 1.0 * h}}) {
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
    const auto stepU = static_cast<int64_t>(std::lround(cs * One));
    const auto stepV = static_cast<int64_t>(std::lround(-sn * One));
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
            row.u = static_cast<int64_t>(std::llround((cx + cs * dx + sn * dy - 0.5) * One));
            row.v = static_cast<int64_t>(std::llround((cy - sn * dx + cs * dy - 0.5) * One));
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
                    const auto fx = static_cast<uint32_t>((u >> 8) & 0xff);
                    const auto fy = static_cast<uint32_t>((v >> 8) & 0xff);
                    const uint32_t s = Mix(Mix(p00, p10, fx), Mix(p01, p11, fx), fy);
                    const uint32_t alpha = Scale255(s >> 24, copy.a);
                    if (alpha == 0) continue;
                    const uint32_t sr = Scale255((s >> 16) & 0xff, copy.r);
                    const uint32_t sg = Scale255((s >> 8) & 0xff, copy.g);
                    const uint32_t sb = Scale255(s & 0xff, copy.b);
                    const uint32_t d = out[px];
                    uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
                    if (copy.add) {
                        dr = std::min(255u, dr + Scale255(sr, alpha));
                        dg = std::min(255u, dg + Scale255(sg, alpha));
                        db = std::min(255u, db + Scale255(sb, alpha));
                    } else {
                        dr = (sr * alpha + dr * (255 - alpha) + 127) / 255;
                        dg = (sg * alpha + dg * (255 - alpha) + 127) / 255;
                        db = (sb * alpha + db * (255 - alpha) + 127) / 255;
                    }
                    if (copy.brighter) {
                        const uint32_t pr = Scale255((s >> 16) & 0xff, copy.brightR);
                        const uint32_t pg = Scale255((s >> 8) & 0xff, copy.brightG);
                        const uint32_t pb = Scale255(s & 0xff, copy.brightB);
                        dr = std::min(255u, dr + Scale255(pr, alpha));
                        dg = std::min(255u, dg + Scale255(pg, alpha));
                        db = std::min(255u, db + Scale255(pb, alpha));
                    }
                    out[px] = (d & 0xff000000u) | dr << 16 | dg << 8 | db;
                }
            }
        }
    }
}

void ScalePicture(const TurnedPicture& picture, int width, int height, bool flipX, bool flipY,
                  std::vector<uint32_t>& to) {
    to.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)),
              0);
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    const std::vector<Sample> across = Samples(w, width), down = Samples(h, height);
    for (int y = 0; y < height; ++y) {
        const Sample& sy = down[static_cast<size_t>(flipY ? height - 1 - y : y)];
        const uint32_t* row0 = picture.pixels + static_cast<std::ptrdiff_t>(sy.index) * w;
        const uint32_t* row1 = sy.towards ? row0 + w : row0;
        uint32_t* out = to.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const Sample& sx = across[static_cast<size_t>(flipX ? width - 1 - x : x)];
            const int next = sx.towards ? sx.index + 1 : sx.index;
            out[x] = Mix128(row0[sx.index], row0[next], row1[sx.index], row1[next], sx.towards,
                            sy.towards);
        }
    }
}
