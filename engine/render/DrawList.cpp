/*
 * Records a frame's clears, copies, fills and clip changes, each with the box of pixels it may
 * touch, and compares two such lists to find what must be drawn again. Reset has to come first, as
 * boxes are cut to the frame size it sets, and a clip holds for the commands added after it.
 * Damage skips the commands both lists share at the start and end, gathers the boxes of those
 * between, and joins the boxes until none overlap.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {

// Filtering reaches a pixel past a picture's edge; a little room keeps the edges clean.
constexpr float EdgeRoom = 2;
// Beyond this many rectangles one box around them all is drawn again instead.
constexpr size_t MaxDamageRects = 12;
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
    // Stopping at `shorter - head` keeps a command from counting in both the start and the end:
    // with one command against two copies of it, head is 1 and tail stays 0.
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    std::vector<PixelRect> rects;
    auto collect = [&rects](const std::vector<DrawCommand>& list, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            // A clear that differs touches the whole frame, so gathering boxes is pointless.
            if (list[i].kind == DrawCommand::Kind::Clear) return false;
            rects.push_back(list[i].bounds);
        }
        return true;
    };
    const size_t middle = a.size() - tail - head;
    if (middle == b.size() - tail - head) {
        // Matched one for one, only the commands that differ count: a sprite that moves far
        // from another that moves does not make everything drawn between them count too.
        for (size_t i = head; i < head + middle; ++i) {
            if (a[i] == b[i]) continue;
            if (a[i].kind == DrawCommand::Kind::Clear || b[i].kind == DrawCommand::Kind::Clear)
                return {full};
            // Both boxes count: the old place must show what lay beneath, the new one the changed
            // command.
            rects.push_back(a[i].bounds);
            rects.push_back(b[i].bounds);
        }
    } else if (!collect(a, head, a.size() - tail) || !collect(b, head, b.size() - tail)) {
        return {full};
    }

    // Overlapping rectangles become one, until none overlap.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!rects[i].Overlaps(rects[j])) continue;
                rects[i] = rects[i].Union(rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    // A clip outside the frame has empty bounds, which overlap nothing and would otherwise count
    // towards MaxDamageRects.
    std::erase_if(rects, [](const PixelRect& r) { return r.Empty(); });
    if (rects.size() > MaxDamageRects) {
        PixelRect all;
        for (const PixelRect& r : rects)
            all = all.Union(r);
        rects = {all};
    }
    // No two rectangles overlap by now, so the sum counts no pixel twice. On a 100 x 100 frame,
    // 6100 pixels give the whole frame and 5900 keep the rectangles.
    int64_t area = 0;
    for (const PixelRect& r : rects)
        area += r.Area();
    if (static_cast<double>(area) > WholeFrameShare * static_cast<double>(full.Area())) {
        return {full};
    }
    return rects;
}
