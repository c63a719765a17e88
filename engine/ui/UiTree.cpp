/*
 * Builds the nodes of the shared walk and answers which graphics lie under a window pixel. A hit
 * test walks the root canvases in drawing order, gathers the hits of each and reverses the whole
 * list so that the topmost comes first. The cache keeps that list beside a record of what it was
 * worked out from, and compares the record with the live objects before using the list again.
 * Filters stay apart from the walk and are asked per object.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/camera/Screen.h"
#include "engine/ui/HitTestFilter.h"

namespace uitree {

// The first RectTransform wins, and at most four enabled graphics are kept in component order; the
// count check is what keeps the index inside Node's array. One enabled mask among several is
// enough to clip.
Node Collect(GameObject& object) {
    Node node;
    node.object = &object;
    for (const auto& c : object.Components()) {
        auto* u = ComponentCast<UiBehaviour>(c.get());
        if (!u) continue;
        switch (u->UiRole()) {
            case UiBehaviour::Role::Rect:
                if (!node.rect) node.rect = static_cast<RectTransform*>(u);
                break;
            case UiBehaviour::Role::Graphic:
                if (u->Enabled() && node.graphicCount < 4) {
                    node.graphics[node.graphicCount++] = static_cast<Graphic*>(u);
                }
                break;
            case UiBehaviour::Role::Mask:
                node.mask = node.mask || u->Enabled();
                break;
            case UiBehaviour::Role::Other:
                break;
        }
    }
    return node;
}

std::vector<Canvas*> RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::All()) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    }
    // Stability keeps ties in the order of Canvas::All: canvases A, B, C with sorting orders 1, 0,
    // 1 come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

namespace {
HitCache::Seen Record(const Node& node) {
    // Observing ties changes in the object's shape to the hierarchy revision that StillHolds
    // compares; the fields below cover only values.
    node.object->Observe();
    HitCache::Seen s;
    const Transform& t = node.object->transform();
    s.transform = &t;
    s.stamp = t.Stamp();
    s.position = t.LocalPosition();
    s.rotation = t.LocalRotation();
    s.scale = t.LocalScale();
    if (const RectTransform* r = node.rect) {
        s.rect = r;
        s.anchorMin = r->anchorMin;
        s.anchorMax = r->anchorMax;
        s.pivot = r->pivot;
        s.sizeDelta = r->sizeDelta;
    }
    for (int i = 0; i < node.graphicCount; ++i) {
        s.graphics[i] = node.graphics[i];
        // Bit i stands for graphic i: if graphics 0 and 2 take hits, the flags are 1 | 4 = 5.
        if (node.graphics[i]->raycastTarget) s.raycastTargets |= static_cast<uint8_t>(1 << i);
    }
    return s;
}

// Follows recorded pointers, so StillHolds must have matched the revision before calling it. A new
// stamp alone is no change: a transform set again to equal values keeps the cache.
bool Same(const HitCache::Seen& s) {
    const Transform& t = *s.transform;
    // Not set since: the placement is the one recorded.
    if (t.Stamp() != s.stamp && (t.LocalPosition() != s.position ||
                                 t.LocalRotation() != s.rotation || t.LocalScale() != s.scale))
        return false;
    if (const RectTransform* r = s.rect) {
        if (r->anchorMin != s.anchorMin || r->anchorMax != s.anchorMax || r->pivot != s.pivot ||
            r->sizeDelta != s.sizeDelta)
            return false;
    }
    uint8_t targets = 0;
    // Record fills the array from the front without gaps, so the first null ends the list.
    for (int i = 0; i < 4 && s.graphics[i]; ++i) {
        if (s.graphics[i]->raycastTarget) targets |= static_cast<uint8_t>(1 << i);
    }
    return targets == s.raycastTargets;
}

HitCache::SeenCanvas Record(const Canvas& c) {
    return {&c, c.referenceResolution, c.matchWidthOrHeight, c.sortingOrder};
}

bool Same(const HitCache::SeenCanvas& s) {
    const Canvas& c = *s.canvas;
    return c.referenceResolution == s.referenceResolution &&
           c.matchWidthOrHeight == s.matchWidthOrHeight && c.sortingOrder == s.sortingOrder;
}

struct HitCollector {
    Vector2 point;
    std::vector<Hit> hits;                        // drawing order
    std::vector<HitCache::Seen>* seen = nullptr;  // what the walk went through, when asked
    void Visit(const Node& node, const UiFrame& frame, const Rect& clip) {
        // Recorded before any early return: an object that misses the pixel now may be moved or
        // resized under it later, and the cache has to notice.
        if (seen) seen->push_back(Record(node));
        if (node.graphicCount == 0 || !clip.Contains(point)) return;
        Vector2 local;
        if (!frame.ToLocal(point, local)) return;
        const Rect& r = frame.rect;
        // The far edges are left out: with x = 0 and width = 100, 99.9 is inside and 100 is not,
        // so neighbours sharing an edge don't both take the point.
        if (local.x < r.x || local.x >= r.x + r.width || local.y < r.y || local.y >= r.y + r.height)
            return;
        for (int i = 0; i < node.graphicCount; ++i) {
            Graphic* g = node.graphics[i];
            if (g->raycastTarget && g->HitsLocalPoint(frame, local)) {
                hits.push_back({g, node.object});
                // One hit per object is enough; the first graphic that takes the point stands for
                // it.
                return;
            }
        }
    }
    void PushMask(const Rect&) {}
    void PopMask() {}
};
}  // namespace

namespace {
std::vector<Hit> CollectHits(Vector2 windowPixel, std::vector<HitCache::Seen>* seen) {
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    std::vector<Hit> all;
    for (Canvas* canvas : RootCanvasesInDrawOrder()) {
        HitCollector collector{windowPixel, {}, seen};
        WalkCanvas(*canvas, screen, collector);
        all.insert(all.end(), collector.hits.begin(), collector.hits.end());
    }
    // Hits A1, A2 of a lower canvas and B1 of a higher one become B1, A2, A1.
    std::reverse(all.begin(), all.end());
    return all;
}
}  // namespace

std::vector<Hit> HitsAt(Vector2 windowPixel) {
    return CollectHits(windowPixel, nullptr);
}

// The reference is to the cache's own list, whose contents change at the next call that walks.
const std::vector<Hit>& HitCache::HitsAt(Vector2 windowPixel) {
    if (!valid_ || windowPixel != pixel_ || !StillHolds()) {
        pixel_ = windowPixel;
        Walk();
    }
    return hits_;
}

bool HitCache::StillHolds() const {
    // The revision first: while it holds, every object and component recorded is alive.
    if (revision_ != GameObject::HierarchyRevision()) return false;
    if (screenWidth_ != Screen::width() || screenHeight_ != Screen::height()) return false;
    // Which canvases are roots, and in what order they draw, follows from the canvases in use,
    // their settings and the objects above them (observed).
    const std::vector<Canvas*>& canvases = Canvas::All();
    // Equal sizes make the shared index below valid for both lists.
    if (canvases.size() != canvases_.size()) return false;
    for (size_t i = 0; i < canvases.size(); ++i) {
        if (canvases[i] != canvases_[i].canvas || !Same(canvases_[i])) return false;
    }
    for (const Seen& s : seen_) {
        if (!Same(s)) return false;
    }
    return true;
}

void HitCache::Walk() {
    canvases_.clear();
    seen_.clear();
    // Read before the walk, so a revision that moves during it fails the next check instead of
    // vouching for older hits.
    revision_ = GameObject::HierarchyRevision();
    screenWidth_ = Screen::width();
    screenHeight_ = Screen::height();
    hits_ = CollectHits(pixel_, &seen_);
    for (const Canvas* canvas : Canvas::All()) {
        canvases_.push_back(Record(*canvas));
        // The walk starts at the root canvases and never sees the objects above them, so those are
        // observed here, for nested canvases too.
        for (Transform* t = &canvas->transform(); t; t = t->Parent())
            t->gameObject().Observe();
    }
    valid_ = true;
}

// Climbs from the object to the top of its tree; the first active filter that refuses decides, and
// with no filter the point passes.
bool PassesFilters(GameObject& object, Vector2 screenPoint) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            auto* filter = ComponentCast<HitTestFilter>(c.get());
            if (!filter || !c->IsActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, nullptr)) return false;
        }
    }
    return true;
}

}  // namespace uitree
