#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/camera/Screen.h"
#include "engine/ui/HitTestFilter.h"

namespace uitree {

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
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

namespace {
struct HitCollector {
    Vector2 point;
    std::vector<Hit> hits;  // drawing order
    void Visit(const Node& node, const UiFrame& frame, const Rect& clip) {
        if (node.graphicCount == 0 || !clip.Contains(point)) return;
        Vector2 local;
        if (!frame.ToLocal(point, local)) return;
        const Rect& r = frame.rect;
        if (local.x < r.x || local.x >= r.x + r.width || local.y < r.y || local.y >= r.y + r.height)
            return;
        for (int i = 0; i < node.graphicCount; ++i) {
            Graphic* g = node.graphics[i];
            if (g->raycastTarget && g->HitsLocalPoint(frame, local)) {
                hits.push_back({g, node.object});
                return;
            }
        }
    }
    void PushMask(const Rect&) {}
    void PopMask() {}
};
}  // namespace

std::vector<Hit> HitsAt(Vector2 windowPixel) {
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    std::vector<Hit> all;
    for (Canvas* canvas : RootCanvasesInDrawOrder()) {
        HitCollector collector{windowPixel, {}};
        WalkCanvas(*canvas, screen, collector);
        all.insert(all.end(), collector.hits.begin(), collector.hits.end());
    }
    std::reverse(all.begin(), all.end());
    return all;
}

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
