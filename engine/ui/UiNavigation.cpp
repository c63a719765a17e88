/*
 * Keeps one chosen object and works out afresh, on each question, which controls a tap would
 * reach. ReachableCandidates walks the canvases for usable controls, then hit-tests the middle of
 * each; moving, submitting, cancelling and drawing the frame all go through that list. Since only
 * the choice is stored, one that gets covered is kept and counts again once its control can be
 * reached.
 */
#include "engine/ui/UiNavigation.h"

#include <cmath>
#include <limits>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTree.h"

namespace {

struct Candidate {
    Selectable* control = nullptr;
    Rect box;  // window pixels
};

Vector2 Middle(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Gathers the controls of a canvas with their boxes, cut by the masks above them.
struct Gatherer {
    std::vector<Candidate>& out;
    void Visit(const uitree::Node& node, const UiFrame& frame, const Rect& clip) {
        Selectable* control = node.object->GetComponent<Selectable>();
        if (!control || !control->IsInteractable()) return;
        const Rect box = frame.ScreenBounds();
        const Vector2 mid = Middle(box);
        // Edges count as inside. The clip only decides whether the control is listed; the box is
        // stored whole, so Move measures from its true middle.
        if (mid.x < clip.x || mid.y < clip.y || mid.x > clip.x + clip.width ||
            mid.y > clip.y + clip.height) {
            return;
        }
        out.push_back({control, box});
    }
    void PushMask(const Rect&) {}
    void PopMask() {}
};

// Climbs from the hit object to the root, so a hit on a label inside a button counts for the
// button. Null gives false: a middle that nothing answers for is out of reach.
bool IsSelfOrBelow(const GameObject& above, GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->Parent()) {
        if (&t->gameObject() == &above) return true;
    }
    return false;
}

std::vector<Candidate> ReachableCandidates() {
    std::vector<Candidate> all;
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    for (Canvas* canvas : uitree::RootCanvasesInDrawOrder()) {
        Gatherer gatherer{all};
        uitree::WalkCanvas(*canvas, screen, gatherer);
    }
    EventSystem* events = EventSystem::current();
    std::vector<Candidate> reachable;
    for (const Candidate& c : all) {
        const Vector2 mid = Middle(c.box);
        // Window rows count down from the top, the raycast's point up from the bottom: in a window
        // 720 high, a middle at y 100 is asked for at 620.
        const Vector2 screenPoint{mid.x, static_cast<float>(Screen::height()) - mid.y};
        GameObject* top = events ? events->RaycastTop(screenPoint) : nullptr;
        if (IsSelfOrBelow(c.control->gameObject(), top)) reachable.push_back(c);
    }
    return reachable;
}

}  // namespace

UiNavigation* UiNavigation::current() {
    UiModule* ui = UiModule::Current();
    return ui ? &ui->Navigation() : nullptr;
}

std::vector<Selectable*> UiNavigation::Reachable() const {
    std::vector<Selectable*> out;
    for (const Candidate& c : ReachableCandidates())
        out.push_back(c.control);
    return out;
}

Selectable* UiNavigation::DefaultControl() const {
    const auto all = Reachable();
    // The list is in drawing order, so walking it backwards lets a default drawn later, such as
    // one in a dialog, win over one below.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->isDefault) return *it;
    }
    return nullptr;
}

Selectable* UiNavigation::CancelControl() const {
    const auto all = Reachable();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->isCancel) return *it;
    }
    return nullptr;
}

Selectable* UiNavigation::Chosen() const {
    GameObject* chosen = chosen_.Get();
    if (!chosen) return nullptr;
    for (Selectable* s : Reachable()) {
        if (&s->gameObject() == chosen) return s;
    }
    return nullptr;
}

void UiNavigation::Choose(Selectable* control) {
    chosen_ = control ? Ref<GameObject>(&control->gameObject()) : Ref<GameObject>();
}

void UiNavigation::Clear() {
    chosen_.Reset();
}

void UiNavigation::Move(Vector2 direction) {
    const std::vector<Candidate> all = ReachableCandidates();
    if (all.empty()) return;
    const Candidate* from = nullptr;
    for (const Candidate& c : all) {
        if (&c.control->gameObject() == chosen_.Get()) from = &c;
    }
    // No choice, or one that is covered now: start over, whatever the direction.
    if (!from) {
        Selectable* start = DefaultControl();
        Choose(start ? start : all.front().control);
        return;
    }
    const Vector2 d = direction.Normalized();
    const Vector2 origin = Middle(from->box);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (&c == from) continue;
        const Vector2 to = Middle(c.box) - origin;
        // The distance in the asked direction; `across` is the distance to its side. Going right,
        // a control 100 ahead scores 100 and one 60 ahead but 30 off scores 60 + 2 * 30 = 120, so
        // the first is taken. On a tie the one drawn earlier stays.
        const float along = to.x * d.x + to.y * d.y;
        if (along <= 1) continue;  // not that way
        const float across = std::fabs(to.x * d.y - to.y * d.x);
        // Straight ahead first: a control off to the side counts as farther.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    if (best) Choose(best->control);
}

bool UiNavigation::Press(Selectable& control) {
    GameObject& object = control.gameObject();
    const Rect box = control.gameObject().GetComponent<RectTransform>()
                         ? control.gameObject().GetComponent<RectTransform>()->ScreenRect()
                         : Rect{};
    const Vector2 mid = Middle(box);
    PointerEventData data;
    data.position = {mid.x, static_cast<float>(Screen::height()) - mid.y};
    data.pressPosition = data.position;
    data.eligibleForClick = true;
    data.pointerPress = &object;
    // The handlers are collected first and each is checked again before its turn, since a click
    // may add, remove or disable components.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object.Components()) {
        if (ComponentCast<IPointerClickHandler>(c.get())) handlers.emplace_back(c.get());
    }
    bool clicked = false;
    for (auto& h : handlers) {
        Component* c = h.Get();
        if (c && c->IsActiveAndEnabled()) {
            ComponentCast<IPointerClickHandler>(c)->OnPointerClick(data);
            clicked = true;
        }
    }
    return clicked;
}

bool UiNavigation::Submit() {
    Selectable* target = Chosen();
    // With no default either, Move below finds nothing to start from, so its direction is unused
    // and it takes the first control in the list.
    if (!target) target = DefaultControl();
    if (target) return Press(*target);
    // Nothing to press yet: the first press shows where the choice starts.
    Move({0, 1});
    return false;
}

bool UiNavigation::Cancel() {
    Selectable* target = CancelControl();
    return target && Press(*target);
}

void UiNavigation::Draw(Graphics& graphics) const {
    GameObject* chosen = chosen_.Get();
    if (!chosen || !chosen->ActiveInHierarchy()) return;
    // Under a dialog, or while input is locked, the choice waits unseen.
    if (!Chosen()) return;
    auto* rect = chosen->GetComponent<RectTransform>();
    if (!rect) return;
    const Rect box = rect->ScreenRect();
    // A dark edge under a light one, so that the frame shows on light and dark alike.
    const float k = std::max(2.f, std::round(static_cast<float>(Screen::height()) / 320));
    // Lays four bars just inside the box grown by `grow`. The side bars stop short of the top and
    // bottom ones, so the corners of the translucent dark edge are not painted twice.
    auto frame = [&](float grow, float width, Color color) {
        const Rect r{box.x - grow, box.y - grow, box.width + 2 * grow, box.height + 2 * grow};
        graphics.FillRect({r.x, r.y, r.width, width}, color);
        graphics.FillRect({r.x, r.y + r.height - width, r.width, width}, color);
        graphics.FillRect({r.x, r.y + width, width, r.height - 2 * width}, color);
        graphics.FillRect({r.x + r.width - width, r.y + width, width, r.height - 2 * width}, color);
    };
    // In a window 960 high k is 3: the dark edge reaches 6 pixels out from the box, then the light
    // one covers the inner 3. Drawn the other way round, the dark edge would cover the light one.
    frame(2 * k, 2 * k, Color(0.25f, 0.12f, 0.02f, 0.9f));
    frame(k, k, Color(1, 0.93f, 0.45f, 1));
}
