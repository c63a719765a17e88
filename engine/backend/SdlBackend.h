#pragma once
// The window backend on SDL2: a resizable, high-density aware window (portrait 540 x 960 unless
// told otherwise), its renderer and graphics, the event pump that feeds input and the screen
// size, frame pacing to Application::TargetFrameRate(), presenting after the interface pass,
// and PNG screenshots. It also runs without a display server through SDL's "offscreen" video
// driver (or under Xvfb), which is how screens are tested.
//
// Make the backend before the engine and let it outlive it:
//   auto backend = SdlBackend::Open(options, error);
//   Engine engine; InstallEngineModules(engine, BackendKind::Window); backend->Attach(engine);
//   backend->Run(engine, frames, screenshot);

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

class Engine;
class SdlGraphics;
struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    // Waits for the display's refresh when presenting; SDL_RENDER_VSYNC=0 turns it off.
    bool vsync = true;
    std::string title = "Roost";
    // Asset path of the window's icon picture; empty for none.
    std::string icon = "Icon";
};

class SdlBackend {
public:
    // Opens the window; nullptr with `error` set when there is no display or no renderer.
    static std::unique_ptr<SdlBackend> Open(const WindowOptions& options, std::string& error);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Adds the module that presents each frame after the interface pass, and sets the window's
    // icon. Call after the other modules are installed, so that it runs last.
    void Attach(Engine& engine);

    // Runs frames until the window is closed, the game quits, or `frames` frames have run. With
    // a `screenshot` file the last frame is saved there. Returns the process exit code (non-zero
    // when the screenshot could not be written).
    int Run(Engine& engine, std::optional<int> frames, const std::string& screenshot);

    // One frame: events, drawing, present, pacing. False once the window has been closed.
    bool RunFrame(Engine& engine);

    // Saves the frame being drawn when it is presented; the result is in LastScreenshotOk().
    void RequestScreenshot(std::string file) { screenshotFile_ = std::move(file); }
    bool LastScreenshotOk() const { return screenshotOk_; }

    SdlGraphics& GetGraphics() { return *graphics_; }
    SDL_Window* Window() const { return window_; }
    // Renderer output pixels per window point (2 on a doubled display).
    Vector2 PixelDensity() const;
    void SetFullscreen(bool fullscreen);
    // True while the window is in the background (it lost the focus or was minimised): no
    // frames run and the sound holds, as an app on a phone does.
    bool InBackground() const { return inBackground_; }

private:
    friend class SdlPresenter;
    SdlBackend() = default;
    void Present();
    void HandleEvent(const SDL_Event& event, Engine& engine);
    void UpdateScreenSize();
    void SetIcon(const std::string& asset);
    void UpdateBackground(Engine& engine);
    void QueuePointerButton(int button, bool down, Vector2 at);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGraphics> graphics_;
    bool quit_ = false;
    bool fullscreen_ = false;
    std::string screenshotFile_;
    bool screenshotOk_ = false;
    uint64_t lastFrame_ = 0;
    std::string icon_;
    bool focusLost_ = false;
    bool minimised_ = false;
    bool inBackground_ = false;
};
