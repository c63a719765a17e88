/*
 * Turns per-frame pointer samples into calls on component handlers. Process keeps one state per
 * pointer id and passes each sample to ProcessOne, which hit-tests, updates the hover, then
 * handles press, drag, release and wheel in that order; pointers without a sample end in Cancel.
 * What a press finds is stored in the pointer's event data, and later frames act on it until the
 * release clears it.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTree.h"

namespace {

// The nearest object from `start` upwards with an active handler of kind T.
template <typename T>
GameObject* HandlerOf(GameObject* start) {
    // An object whose handlers of this kind are all inactive is passed over, and the search goes
    // on at its parent.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (ComponentCast<T>(c.get()) && c->IsActiveAndEnabled()) return &t->gameObject();
        }
    }
    return nullptr;
}

// Calls every active handler of kind T on the object; handlers may change the scene.
template <typename T, typename F>
void Execute(GameObject* object, F&& call) {
    if (!object) return;
    // The list is copied as Refs first, because a call may add or remove components while the loop
    // runs.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->Components()) {
        if (ComponentCast<T>(c.get())) handlers.emplace_back(c.get());
    }
    for (auto& h : handlers) {
        Component* c = h.Get();
        // Checked again right before the call, since an earlier handler may have destroyed or
        // disabled this one.
        if (c && c->IsActiveAndEnabled()) call(*ComponentCast<T>(c));
    }
}

Vector2 ToWindow(Vector2 screen) {
    // Flips y from a bottom left to a top left origin: in a window 1920 high, y 100 becomes 1820.
    return {screen.x, static_cast<float>(Screen::height()) - screen.y};
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* of) {
    if (!ancestor || !of) return false;
    for (Transform* t = &of->transform(); t; t = t->Parent()) {
        if (&t->gameObject() == ancestor) return true;
    }
    return false;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

void EventSystem::Reset() {
    pointers_.clear();
}

EventSystem* EventSystem::current() {
    Engine* engine = Engine::Current();
    UiModule* ui = engine ? engine->GetModule<UiModule>() : nullptr;
    return ui ? &ui->Events() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    return IsPointerOverGameObject(-1);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Looked up with find, so asking about an unknown id answers false without creating a pointer.
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUi;
}

namespace {

// The first of the hits that the hit-test filters let through.
GameObject* TopPassing(const std::vector<uitree::Hit>& hits, Vector2 screenPoint) {
    for (const uitree::Hit& hit : hits) {
        if (uitree::PassesFilters(*hit.object, screenPoint)) return hit.object;
    }
    return nullptr;
}

}  // namespace

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) const {
    return TopPassing(uitree::HitsAt(ToWindow(screenPoint)), screenPoint);
}

void EventSystem::Process(const std::vector<PointerSample>& samples) {
    // Marks every pointer unseen; the samples mark theirs again, and whatever stays unmarked is
    // dropped below.
    for (auto& [id, p] : pointers_)
        p.seen = false;
    for (const PointerSample& s : samples) {
        Pointer& p = pointers_[s.id];
        if (!p.hits) p.hits = std::make_unique<uitree::HitCache>();
        p.seen = true;
        p.data.pointerId = s.id;
        ProcessOne(p, s);
    }
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // Cancelled before it is erased, because the closing events are sent with the pointer's
        // own data.
        Cancel(it->second);
        it = pointers_.erase(it);
    }
}

void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    GameObject* old = p.data.pointerEnter.Get();
    if (old == hit) return;
    // Exit the old chain up to the first object the new one shares, then enter the new one.
    for (Transform* t = old ? &old->transform() : nullptr; t; t = t->Parent()) {
        // Objects containing both old and new hit get no event: moving between two buttons of one
        // panel exits the first and enters the second, and the panel hears nothing. With no new
        // hit the whole chain exits.
        if (IsAncestorOrSelf(&t->gameObject(), hit)) break;
        Execute<IPointerExitHandler>(&t->gameObject(),
                                     [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    // Changed between the two loops, so exit handlers still see the old object and enter handlers
    // the new one.
    p.data.pointerEnter = hit;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent()) {
        if (IsAncestorOrSelf(&t->gameObject(), old)) break;
        Execute<IPointerEnterHandler>(&t->gameObject(),
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    }
}

void EventSystem::ProcessOne(Pointer& p, const PointerSample& s) {
    PointerEventData& d = p.data;
    // A press starts with no movement; otherwise a finger would report the jump from the pointer's
    // previous position.
    d.delta = s.pressed ? Vector2{} : s.position - d.position;
    d.position = s.position;
    d.scrollDelta = s.scroll;

    // A still pointer over a still interface keeps its hits; the filters are asked each frame.
    GameObject* hit = TopPassing(p.hits->HitsAt(ToWindow(s.position)), s.position);
    // Stored before this frame's handlers run, so what they hide or close does not change the
    // answer.
    p.overUi = hit != nullptr;
    UpdateHover(p, hit);

    if (s.pressed) {
        d.pressPosition = s.position;
        d.eligibleForClick = true;
        d.dragging = false;
        // Set before OnInitializePotentialDrag, where a handler may turn it off to start dragging
        // at the first movement.
        d.useDragThreshold = true;
        GameObject* press = HandlerOf<IPointerDownHandler>(hit);
        if (press) {
            Execute<IPointerDownHandler>(press,
                                         [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        } else {
            // With no down handler, the nearest click handler is remembered instead, so the
            // release has something to compare with.
            press = HandlerOf<IPointerClickHandler>(hit);
        }
        d.pointerPress = press;
        GameObject* drag = HandlerOf<IDragHandler>(hit);
        d.pointerDrag = drag;
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }

    // The release frame neither starts nor continues a drag.
    if (s.held && !s.released) {
        GameObject* drag = d.pointerDrag.Get();
        const bool moved = s.position != d.pressPosition;
        // Squared lengths are compared: at the default threshold of 10, a move of (6, 8) gives 36
        // + 64 = 100 and just starts the drag.
        if (drag && !d.dragging && moved &&
            (!d.useDragThreshold ||
             (s.position - d.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold)) {
            d.dragging = true;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // The press turns into a drag: the pressed element lets go and will not click.
            if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.pointerPress = nullptr;
            }
            // Also covers an element that is both pressed and dragged: it stays pressed and gets
            // OnPointerUp at the release, but no click.
            d.eligibleForClick = false;
        }
        // Runs in the frame the drag begins too, so OnDrag can follow OnBeginDrag at once; a still
        // pointer sends nothing.
        if (d.dragging && drag && (d.delta.x != 0 || d.delta.y != 0)) {
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    if (s.released) {
        if (GameObject* press = d.pointerPress.Get()) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Clicks only if the nearest click handler under the release point is the pressed
            // object, so sliding off before letting go cancels the click.
            if (d.eligibleForClick && HandlerOf<IPointerClickHandler>(hit) == press) {
                Execute<IPointerClickHandler>(
                    press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            }
        }
        if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging) {
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        }
        // Cleared after the up, click and end-drag calls, whose handlers can still read the press
        // and drag from the data.
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
        d.dragging = false;
        d.eligibleForClick = false;
        // A lifted finger is gone: it hovers nothing any more (the answer of this frame stays).
        if (s.id >= 0) UpdateHover(p, nullptr);
    }

    // Independent of any press: the wheel goes to the nearest scroll handler at or above the hit.
    if (s.scroll.x != 0 || s.scroll.y != 0) {
        Execute<IScrollHandler>(HandlerOf<IScrollHandler>(hit),
                                [&](IScrollHandler& h) { h.OnScroll(d); });
    }
}

// Closes what the pointer had open, with up, end drag and hover exits, but never a click.
void EventSystem::Cancel(Pointer& p) {
    PointerEventData& d = p.data;
    if (GameObject* press = d.pointerPress.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    }
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging) {
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    UpdateHover(p, nullptr);
}
