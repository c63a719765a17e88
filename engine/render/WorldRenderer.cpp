/*
 * Draws one frame in a fixed order: clear to the camera's colour, collect the active renderers,
 * sort them, then hand each the same view, which is built once from the graphics, camera and
 * combined lights.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light2D.h"
#include "engine/render/Renderer2D.h"

void WorldRenderer::Render() {
    // Zeroed before the early return, so a frame that draws nothing reports 0 too.
    drawn_ = 0;
    Camera* camera = Camera::main();
    Graphics* graphics = Graphics::Installed();
    if (!camera || !graphics || !graphics->Draws()) return;
    graphics->Clear(camera->backgroundColor);

    order_.clear();
    for (Renderer2D* r : Renderer2D::All()) {
        if (r->IsActiveAndEnabled()) order_.push_back(r);
    }
    // The registry is in creation order already, so a stable sort keeps it within an order.
    std::stable_sort(order_.begin(), order_.end(), [](const Renderer2D* a, const Renderer2D* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    const WorldView view(*graphics, *camera, Light2D::Combined());
    for (Renderer2D* r : order_)
        r->DrawWorld(view);
    drawn_ = static_cast<int>(order_.size());
}
