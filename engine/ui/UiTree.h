#pragma once
// The walk over the interface that drawing and hit tests share: root canvases in drawing order,
// and, inside each, every active object from the top down in drawing order with its frame and
// the clip rectangle of the masks above it. Internal to the toolkit.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFrame.h"

namespace uitree {

struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
    bool mask = false;
};

Node Collect(GameObject& object);

// Enabled root canvases on active objects, lowest sorting order first (ties: the order they
// became active).
std::vector<Canvas*> RootCanvasesInDrawOrder();

// Calls visitor.Visit(node, frame, clip) for each active object of the canvas in drawing order,
// and visitor.PushMask(clip) / visitor.PopMask() around what a mask cuts. Subtrees whose mask
// lies wholly outside the clip are skipped.
template <typename Visitor>
void Walk(const Node& node, const UiFrame& frame, const Rect& clip, Visitor& visitor) {
    visitor.Visit(node, frame, clip);
    const auto& children = node.object->transform().Children();
    if (children.empty()) return;
    Rect childClip = clip;
    if (node.mask) {
        childClip = Intersect(clip, frame.ScreenBounds());
        if (childClip.width <= 0 || childClip.height <= 0) return;
        visitor.PushMask(childClip);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i];
        GameObject& co = child->gameObject();
        if (!co.ActiveSelf()) continue;
        const Node childNode = Collect(co);
        Walk(childNode, UiFrame::Child(frame, *child, childNode.rect), childClip, visitor);
    }
    if (node.mask) visitor.PopMask();
}

// Walks one root canvas.
template <typename Visitor>
void WalkCanvas(Canvas& canvas, const Rect& screen, Visitor& visitor) {
    Walk(Collect(canvas.gameObject()), canvas.RootFrame(), screen, visitor);
}

struct Hit {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
};

// Every graphic under a window pixel that takes hits, topmost first, before hit-test filters.
std::vector<Hit> HitsAt(Vector2 windowPixel);

// The hits at one window pixel, kept while nothing they were worked out from has changed, so
// that a pointer that stands still costs no walk: the shape of the objects walked and of
// those above every canvas (GameObject::Observe, HierarchyRevision), the canvases in use with
// their order and settings, the screen size and, for every object walked, its transform's
// placement, its rectangle's anchors, pivot and size, and its graphics' raycastTarget flags.
// Graphics hit wherever their rectangle is (Graphic::HitsLocalPoint depends on nothing else).
// Hit-test filters are no part of it: they are asked afresh on every test.
class HitCache {
public:
    const std::vector<Hit>& HitsAt(Vector2 windowPixel);
    // Forgets the hits (the next test walks).
    void Clear() { valid_ = false; }

    // A walk that records what the hits depend on.
    struct Seen {
        const Transform* transform = nullptr;
        uint64_t stamp = 0;
        Vector3 position;
        float rotation = 0;
        Vector3 scale;
        const RectTransform* rect = nullptr;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        const Graphic* graphics[4] = {};
        uint8_t raycastTargets = 0;  // a bit per graphic
    };
    struct SeenCanvas {
        const Canvas* canvas = nullptr;
        Vector2 referenceResolution;
        float matchWidthOrHeight = 0;
        int sortingOrder = 0;
    };

private:
    bool StillHolds() const;
    void Walk();

    bool valid_ = false;
    Vector2 pixel_;
    uint64_t revision_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<SeenCanvas> canvases_;
    std::vector<Seen> seen_;
    std::vector<Hit> hits_;
};
// Whether every enabled hit-test filter on the object and its parents accepts the point.
bool PassesFilters(GameObject& object, Vector2 screenPoint);

}  // namespace uitree
