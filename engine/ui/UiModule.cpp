/*
 * Ties the interface into the frame loop. SampleInput hands the pointer samples to the event
 * system, Render draws the root canvases with the navigation frame over them, and AfterGui closes
 * the span that InGuiPass reports. Input is given a query that tells it whether a pointer is over
 * the interface, set for as long as the module lives.
 */
#include "engine/ui/UiModule.h"

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/ui/UiTree.h"

namespace {
struct Drawer {
    Graphics& graphics;
    int drawn = 0;
    void Visit(const uitree::Node& node, const UiFrame& frame, const Rect& clip) {
        if (node.graphicCount == 0) return;
        Rect bounds = frame.ScreenBounds();
        Rect cut = Intersect(bounds, clip);
        if (cut.width <= 0 || cut.height <= 0) return;  // off screen or scrolled away
        // Counts graphics, not objects: an object with two graphics adds 2.
        for (int i = 0; i < node.graphicCount; ++i) {
            node.graphics[i]->Draw(graphics, frame);
            ++drawn;
        }
    }
    void PushMask(const Rect& clip) { graphics.PushClip(clip); }
    void PopMask() { graphics.PopClip(); }
};
}  // namespace

UiModule::UiModule() {
    pointerSource_ = [] {
        std::vector<EventSystem::PointerSample> out;
        for (const Input::Pointer& p : Input::Pointers()) {
            out.push_back({p.id, p.position, p.pressed, p.held, p.released, p.scroll});
        }
        return out;
    };
    // The game asks Input whether a touch is its own; the answer is this frame's routing.
    Input::SetPointerOverUiQuery([](int pointerId) {
        EventSystem* events = EventSystem::current();
        return events && events->IsPointerOverGameObject(pointerId);
    });
}

UiModule::~UiModule() {
    // Input holds the query outside this object, so it has to be taken back here.
    Input::SetPointerOverUiQuery(nullptr);
}

UiModule* UiModule::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<UiModule>() : nullptr;
}

void UiModule::SampleInput() {
    if (!pointerSource_) return;
    const auto pointers = pointerSource_();
    // A tap means the player has the pointer in hand: no key choice is shown any longer.
    for (const auto& p : pointers) {
        // Cleared before the events are processed, so a choice made during Process is not wiped by
        // the tap that led to it.
        if (p.pressed) navigation_.Clear();
    }
    events_.Process(pointers);
}

void UiModule::Render() {
    DrawCanvases();
    inGuiPass_ = true;
}

void UiModule::AfterGui() {
    inGuiPass_ = false;
}

void UiModule::DrawCanvases() {
    // Reset ahead of the early return, so a frame without drawing reports 0 and not the last
    // count.
    drawn_ = 0;
    Graphics* graphics = Graphics::Installed();
    if (!graphics || !graphics->Draws()) return;
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    for (Canvas* canvas : uitree::RootCanvasesInDrawOrder()) {
        Drawer drawer{*graphics};
        uitree::WalkCanvas(*canvas, screen, drawer);
        drawn_ += drawer.drawn;
    }
    navigation_.Draw(*graphics);
}
