#pragma once
// A headless engine with a 1080 x 1920 screen (one canvas unit a pixel for the reference
// canvas), a Graphics that records every call, and a scripted pointer.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "tests/testkit/TestKit.h"

class RecordingGraphics : public Graphics {
public:
    struct Call {
        enum class Kind { Texture, Rect, Text, PushClip, PopClip } kind;
        std::string what;
        Rect box;
        Color color;
        float rotation = 0;
        float textSize = 0;
        bool flipX = false;
        Rect source{};
    };
    std::vector<Call> calls;

    int Width() const override { return Screen::width(); }
    int Height() const override { return Screen::height(); }
    void DrawTexture(const Texture& t, const Rect* source, const Rect& dest, float rotation,
                     Color tint) override {
        calls.push_back({Call::Kind::Texture, t.Path(), dest, tint, rotation, 0, false,
                         source ? *source : Rect{}});
    }
    void DrawTextureEx(const Texture& t, const Rect* source, const Rect& dest, float rotation,
                       Color tint, const DrawOptions& o) override {
        calls.push_back({Call::Kind::Texture, t.Path(), dest, tint, rotation, 0, o.flipX,
                         source ? *source : Rect{}});
    }
    void FillRect(const Rect& r, Color c) override {
        calls.push_back({Call::Kind::Rect, "", r, c});
    }
    void DrawText(std::string_view s, const Rect& box, const TextStyle& style) override {
        calls.push_back({Call::Kind::Text, std::string(s), box, style.color, 0, style.size});
    }
    // Ten pixels a character per 20 pixels of size; wraps by whole characters.
    Vector2 MeasureText(std::string_view s, const TextStyle& style, float maxWidth) override {
        float w = static_cast<float>(s.size()) * style.size / 2;
        if (!style.wrap || maxWidth <= 0 || w <= maxWidth) return {w, style.size};
        float lines = std::ceil(w / maxWidth);
        return {maxWidth, lines * style.size};
    }
    void PushClip(const Rect& r) override { calls.push_back({Call::Kind::PushClip, "", r, {}}); }
    void PopClip() override { calls.push_back({Call::Kind::PopClip, "", {}, {}}); }
    std::shared_ptr<Texture> CreateTexture(int w, int h, const std::vector<uint8_t>&) override {
        return std::make_shared<Texture>(w, h);
    }

    std::vector<Call> Of(Call::Kind kind) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.kind == kind) out.push_back(c);
        }
        return out;
    }
};

class UiTest : public EngineTest {
protected:
    UiTest() {
        Screen::SetSize(1080, 1920);
        previous_ = Graphics::Installed();
        Graphics::SetCurrent(&graphics_);
        ui_ = GetEngine().GetModule<UiModule>();
    }
    ~UiTest() override {
        runner_.reset();
        Graphics::SetCurrent(previous_);
        Screen::ResetToDefaults();
    }

    // A root canvas at the reference resolution.
    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // An element under `parent` placed by anchors, pivot, position and size.
    static GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 anchorMin,
                                Vector2 anchorMax, Vector2 pivot, Vector2 position,
                                Vector2 sizeDelta) {
        GameObject* o = GameObject::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax, pivot);
        rt->sizeDelta = sizeDelta;
        rt->SetAnchoredPosition(position);
        return o;
    }
    // A centred element of the given size at a position from the parent's centre.
    static GameObject* MakeBox(const std::string& name, GameObject* parent, Vector2 position,
                               Vector2 size) {
        return MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }

    // Renders one frame and returns what was drawn.
    const std::vector<RecordingGraphics::Call>& DrawFrame() {
        graphics_.calls.clear();
        Runner().RunFrames(1);
        return graphics_.calls;
    }

    // Pointer script through Input, in window pixels (origin top left) for readability.
    // id -1 is the mouse; other ids are device fingers, numbered by Input from 0 as they land.
    static Vector2 ToScreen(Vector2 window) { return Input::FromWindowPixels(window.x, window.y); }
    void Press(Vector2 window, int id = -1) {
        last_[id] = ToScreen(window);
        if (id < 0) {
            Input::QueueMouseMove(ToScreen(window));
            Input::QueueMouseButton(0, true);
        } else {
            Input::QueueTouch(id, TouchPhase::Began, ToScreen(window));
        }
    }
    void MoveTo(Vector2 window, int id = -1) {
        last_[id] = ToScreen(window);
        if (id < 0) {
            Input::QueueMouseMove(ToScreen(window));
        } else {
            Input::QueueTouch(id, TouchPhase::Moved, ToScreen(window));
        }
    }
    void Release(int id = -1) {
        if (id < 0) {
            Input::QueueMouseButton(0, false);
        } else {
            Input::QueueTouch(id, TouchPhase::Ended, last_[id]);
        }
    }
    void Wheel(Vector2 window, float notches) {
        Input::QueueMouseMove(ToScreen(window));
        Input::QueueMouseWheel({0, notches});
    }
    // Press, one frame, release, one frame.
    void Tap(Vector2 window, int id = -1) {
        Press(window, id);
        Runner().RunFrames(1);
        Release(id);
        Runner().RunFrames(1);
    }

    RecordingGraphics graphics_;
    UiModule* ui_ = nullptr;
    std::map<int, Vector2> last_;

private:
    Graphics* previous_ = nullptr;
};
