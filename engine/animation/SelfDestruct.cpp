/*
 * Schedules the owning object's destruction when the component is enabled.
 */
#include "engine/animation/SelfDestruct.h"

#include "engine/core/GameObject.h"

void SelfDestruct::OnEnable() {
    GameObject::Destroy(&gameObject(), seconds);
}
