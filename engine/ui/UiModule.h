#pragma once
// The interface pass of the frame loop: routes the pointer to the interface right after input
// is sampled, and lays out and draws every canvas after the world has been drawn. Immediate-
// mode labels (GUI::Label) are drawn after it, from components' OnGUI. The control chosen
// with the keys (UiNavigation) gets its frame over the canvases.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiNavigation.h"

class UiModule : public EngineModule {
public:
    UiModule();
    ~UiModule() override;

    // The module of the running engine, or nullptr.
    static UiModule* Current();

    EventSystem& Events() { return events_; }
    UiNavigation& Navigation() { return navigation_; }

    // Where the pointers of a frame come from: Input's pointers unless replaced.
    using PointerSource = std::function<std::vector<EventSystem::PointerSample>()>;
    void SetPointerSource(PointerSource source) { pointerSource_ = std::move(source); }

    // True between the end of the canvases' drawing and the end of the OnGUI pass.
    bool InGuiPass() const { return inGuiPass_; }
    // True the first time only: a label drawn outside OnGUI is reported once per engine.
    bool FirstStrayGuiCall() { return !std::exchange(strayGuiReported_, true); }
    // Number of interface elements drawn in the last frame (for benchmarks and tests).
    int DrawnElements() const { return drawn_; }

    void SampleInput() override;
    void Render() override;
    void AfterGui() override;

    // Lays out and draws every canvas now.
    void DrawCanvases();

private:
    EventSystem events_;
    UiNavigation navigation_;
    PointerSource pointerSource_;
    bool inGuiPass_ = false;
    bool strayGuiReported_ = false;
    int drawn_ = 0;
};
