#pragma once
// Routes the pointer to the interface: each frame, after input is sampled, every pointer (the
// mouse and each finger) is hit-tested against the canvases, and presses, releases, clicks,
// drags and wheel turns go to the handlers of the element hit (PointerEvents.h). The game asks
// it whether a pointer is over the interface before it acts on a touch itself; the answer is
// the one of this frame's routing, so a button press that locks the interface in this frame
// still counts as a touch on the interface.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

class GameObject;
namespace uitree {
class HitCache;
}

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    // One pointer as input saw it this frame.
    struct PointerSample {
        int id = -1;            // -1: the mouse's primary button; else a finger id
        Vector2 position;       // screen pixels, origin bottom left
        bool pressed = false;   // went down this frame
        bool held = false;      // is down (also on the frame it went down)
        bool released = false;  // came up (or was cancelled) this frame
        Vector2 scroll;         // wheel, mouse only
    };

    // The event system of the running engine, or nullptr when there is none.
    static EventSystem* current();

    // Pixels a pressed pointer must move before the press becomes a drag.
    float dragThreshold = 10;

    // Whether the mouse pointer was over an interface element at this frame's routing.
    bool IsPointerOverGameObject() const;
    // The same for a finger (or -1 for the mouse); a finger lifted this frame still answers.
    bool IsPointerOverGameObject(int pointerId) const;

    // The topmost element that takes hits at a screen point (origin bottom left), after the
    // hit-test filters; nullptr when none.
    GameObject* RaycastTop(Vector2 screenPoint) const;

    // Routes one frame of pointers; pointers missing from `samples` are cancelled.
    void Process(const std::vector<PointerSample>& samples);
    // Forgets every pointer without sending anything (scene swaps, tests).
    void Reset();

private:
    struct Pointer {
        PointerEventData data;
        std::unique_ptr<uitree::HitCache> hits;  // of this pointer's last place
        bool overUi = false;
        bool seen = false;
    };
    void ProcessOne(Pointer& p, const PointerSample& s);
    void Cancel(Pointer& p);
    void UpdateHover(Pointer& p, GameObject* hit);

    std::map<int, Pointer> pointers_;
};
