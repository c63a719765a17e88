#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Filtering reaches a pixel past a picture's edge; a little room keeps the edges clean.
constexpr float EdgeRoom = 2;
// Beyond this many rectangles the closest are drawn as one; beyond the second count one box
// around them all is drawn again instead.
constexpr size_t MaxDamageRects = 16;
constexpr size_t MaxRectsToPair = 64;
// When the changes cover most of the frame, one pass over the whole frame is cheaper.
constexpr double WholeFrameShare = 0.6;

// Widens by EdgeRoom and then rounds outward, so a partly covered pixel is counted: edges 10.5 and
// 20.5 give 8 and 23, a width of 15.
PixelRect Enclose(float left, float top, float right, float bottom) {
    const int x0 = static_cast<int>(std::floor(left - EdgeRoom));
    const int y0 = static_cast<int>(std::floor(top - EdgeRoom));
    const int x1 = static_cast<int>(std::ceil(right + EdgeRoom));
    const int y1 = static_cast<int>(std::ceil(bottom + EdgeRoom));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pairs (i, j) of two sequences of lengths n and m that a shortest edit script between
// them keeps, in order, where `same(i, j)` says two elements match (Myers' greedy diff); false
// when that takes more than MaxEdits insertions and deletions.
constexpr int MaxEdits = 48;

template <typename Same>
bool Align(size_t n, size_t m, Same same, std::vector<std::pair<size_t, size_t>>& kept) {
    const int N = static_cast<int>(n), M = static_cast<int>(m);
    const int most = std::min(N + M, MaxEdits);
    const int off = most + 1;
    std::vector<int> v(static_cast<size_t>(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    auto at = [&](std::vector<int>& in, int k) -> int& { return in[static_cast<size_t>(off + k)]; };
    for (int d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && at(v, k - 1) < at(v, k + 1)) ? at(v, k + 1)
                                                                       : at(v, k - 1) + 1;
            int y = x - k;
            while (x < N && y < M && same(static_cast<size_t>(x), static_cast<size_t>(y))) {
                ++x;
                ++y;
            }
            at(v, k) = x;
            if (x < N || y < M) continue;
            // Back from the end along the path taken, keeping the diagonal steps.
            kept.clear();
            for (int e = d; e >= 0; --e) {
                std::vector<int>& before = trace[static_cast<size_t>(e)];
                const int kk = x - y;
                int px = 0, py = 0;
                if (e > 0) {
                    const int pk = kk == -e || (kk != e && at(before, kk - 1) < at(before, kk + 1))
                                       ? kk + 1
                                       : kk - 1;
                    px = at(before, pk);
                    py = px - pk;
                }
                while (x > px && y > py) {
                    --x;
                    --y;
                    kept.emplace_back(static_cast<size_t>(x), static_cast<size_t>(y));
                }
                x = px;
                y = py;
            }
            std::reverse(kept.begin(), kept.end());
            return true;
        }
    }
    return false;
}

// The pixels the box around two rectangles covers that neither of them does.
int64_t Waste(const PixelRect& a, const PixelRect& b) {
    return a.Union(b).Area() - a.Area() - b.Area() + a.Intersect(b).Area();
}

// Fewer rectangles for the same damage. Each rectangle is drawn from the background up, so two
// that overlap may stay apart: they are drawn as one box only where that box covers little
// more than the two do (a sprite moved onto itself, a row of balls that slid), so that two
// sprites far apart that both changed do not make all between them drawn again.
void MergeDamage(std::vector<PixelRect>& rects) {
    auto close = [](const PixelRect& a, const PixelRect& b) {
        return Waste(a, b) * 4 <= a.Area() + b.Area();
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size();) {
                if (!close(rects[i], rects[j])) {
                    ++j;
                    continue;
                }
                rects[i] = rects[i].Union(rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                j = i + 1;  // the grown one may now take in those it passed
            }
        }
    }
    if (rects.size() > MaxRectsToPair) {
        PixelRect all;
        for (const PixelRect& r : rects)
            all = all.Union(r);
        rects = {all};
        return;
    }
    // Too many apart: the pair whose box wastes least becomes one, until few enough are left.
    while (rects.size() > MaxDamageRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t waste = Waste(rects[i], rects[j]);
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects[bi] = rects[bi].Union(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

}  // namespace

// Rectangles that only touch, or lie apart, give a size of 0 x 0, never a negative one.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// An empty rectangle still has a position, which would stretch the box if it were not passed over.
PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Reset(int width, int height) {
    commands_.clear();
    width_ = width;
    height_ = height;
    clipped_ = false;
    clip_ = {};
}

void DrawList::AddClear(uint8_t r, uint8_t g, uint8_t b) {
    commands_.clear();
    // The clip command went with the rest of the list, so it is recorded again for the commands
    // that follow.
    if (clipped_) SetClip(true, clip_);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.r = r;
    c.g = g;
    c.b = b;
    c.bounds = Full();
    commands_.push_back(c);
}

void DrawList::Add(DrawCommand c) {
    PixelRect box;
    if (c.rotation == 0) {
        box = Enclose(c.x, c.y, c.x + c.w, c.y + c.h);
    } else {
        // A circle around the centre through the corners holds the picture at whatever angle: 30 x
        // 40 gives a radius of 25.
        const float cx = c.x + c.w / 2, cy = c.y + c.h / 2;
        const float radius = 0.5f * std::hypot(c.w, c.h);
        box = Enclose(cx - radius, cy - radius, cx + radius, cy + radius);
    }
    box = box.Intersect(Full());
    if (clipped_) box = box.Intersect(clip_);
    if (box.Empty()) return;
    c.bounds = box;
    commands_.push_back(c);
}

void DrawList::SetClip(bool clipped, PixelRect clip) {
    clipped_ = clipped;
    // Without a clip the rectangle is emptied, as commands are compared field by field and a
    // leftover one would show up as a change.
    clip_ = clipped ? clip : PixelRect{};
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clip;
    c.clipped = clipped;
    c.clip = clip_;
    c.bounds = clipped ? clip_.Intersect(Full()) : Full();
    // Two clip changes in a row: only the last one matters.
    if (!commands_.empty() && commands_.back().kind == DrawCommand::Kind::Clip) {
        commands_.back() = c;
    } else {
        commands_.push_back(c);
    }
}

void DrawList::Forget(const void* texture) {
    // The kind is tested as well because clears and clips carry a null texture and must stay even
    // if null is passed.
    std::erase_if(commands_, [texture](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Copy && c.texture == texture;
    });
}

size_t DrawList::CommonStart(const DrawList& previous, const DrawList& next) {
    if (previous.width_ != next.width_ || previous.height_ != next.height_) return 0;
    const auto& a = previous.commands_;
    const auto& b = next.commands_;
    const auto end = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < end && a[i] == b[i])
        ++i;
    return i;
}

std::vector<PixelRect> DrawList::Damage(const DrawList& previous, const DrawList& next) {
    const PixelRect full = next.Full();
    if (previous.width_ != next.width_ || previous.height_ != next.height_) return {full};
    const auto& a = previous.commands_;
    const auto& b = next.commands_;
    const size_t shorter = std::min(a.size(), b.size());
    const size_t head = CommonStart(previous, next);
    if (head == a.size() && head == b.size()) return {};
    size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    std::vector<PixelRect> rects;
    auto collect = [&rects](const std::vector<DrawCommand>& list, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (list[i].kind == DrawCommand::Kind::Clear) return false;
            rects.push_back(list[i].bounds);
        }
        return true;
    };
    // The middles of the two lists paired up by what they draw (kind and picture): a pair that
    // differs counts, and so does a command that came or went; one that stayed does not, even
    // when a particle was added before it.
    const DrawCommand* from = a.data() + head;
    const DrawCommand* to = b.data() + head;
    const size_t n = a.size() - tail - head, m = b.size() - tail - head;
    std::vector<std::pair<size_t, size_t>> kept;
    const bool aligned = Align(
        n, m,
        [&](size_t i, size_t j) {
            return from[i].kind == to[j].kind && from[i].texture == to[j].texture;
        },
        kept);
    if (!aligned && n == m) {
        // Too different to pair by picture: one for one, so that a sprite that moves far from
        // another that moves does not make everything drawn between them count too.
        for (size_t i = 0; i < n; ++i)
            kept.emplace_back(i, i);
    }
    if (!aligned && n != m) {
        if (!collect(a, head, a.size() - tail) || !collect(b, head, b.size() - tail)) return {full};
    } else {
        auto counts = [&rects](const DrawCommand& c) {
            if (c.kind == DrawCommand::Kind::Clear) return false;
            rects.push_back(c.bounds);
            return true;
        };
        size_t i = 0, j = 0;
        kept.emplace_back(n, m);  // the end, to count what follows the last pair
        for (const auto& [ki, kj] : kept) {
            for (; i < ki; ++i) {
                if (!counts(from[i])) return {full};
            }
            for (; j < kj; ++j) {
                if (!counts(to[j])) return {full};
            }
            if (ki == n) break;
            if (!(from[ki] == to[kj]) && (!counts(from[ki]) || !counts(to[kj]))) return {full};
            i = ki + 1;
            j = kj + 1;
        }
    }

    std::erase_if(rects, [](const PixelRect& r) { return r.Empty(); });
    MergeDamage(rects);
    int64_t area = 0;
    for (const PixelRect& r : rects)
        area += r.Area();
    if (static_cast<double>(area) > WholeFrameShare * static_cast<double>(full.Area())) {
        return {full};
    }
    return rects;
}
