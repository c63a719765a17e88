/*
 * Each frame's input is first drawn into shared state by Input, then a press is followed from
 * screen point to world point to collider to the components that hear it.
 */
#include "engine/input/InputModule.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

InputModule::InputModule() {
    Input::Reset();
}

InputModule::~InputModule() {
    // Input outlives the module, so the query is dropped here to leave no callback behind.
    Input::SetPointerOverUiQuery(nullptr);
}

void InputModule::SampleInput() {
    Input::Sample();
}

void PointerPressModule::SampleInput() {
    Vector2 screen;
    if (Input::GetMouseButtonDown(0)) {
        if (Input::IsPointerOverGameObject()) return;
        screen = Input::mousePosition().XY();
    } else if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        Touch t = Input::GetTouch(0);
        if (Input::IsPointerOverGameObject(t.fingerId)) return;
        screen = t.position;
    } else {
        return;
    }
    Camera* camera = Camera::main();
    if (!camera) return;
    Collider2D* top = Physics2D::OverlapPoint(camera->ScreenToWorldPoint(screen).XY());
    if (!top) return;
    // A handler may destroy components, so Refs are collected first and each target is tested
    // again just before its call.
    std::vector<Ref<Component>> targets;
    for (Component* c : top->gameObject().GetComponents<Component>())
        targets.emplace_back(c);
    for (auto& ref : targets) {
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) c->OnMouseDown();
    }
}
