#pragma once
// The window backend on SDL2: a resizable, high-density aware window (portrait 540 x 960 unless
// told otherwise), its renderer and graphics, the event pump that feeds input (mouse, touch,
// keys, and game controllers plugged in at any time) and the screen size, frame pacing to
// Application::TargetFrameRate(), presenting after the interface pass, and PNG screenshots. The
// game's frame keeps one shape in any window (black bars at the sides or above and below), and a
// frame that looks like the one on screen is not presented: while nothing moves the loop sleeps
// until input or the engine's next timed change (a task's wait, a countdown's next second), as long
// as nothing keeps the frame rate (Engine::KeepFrameRate). It also runs without a display server
// through SDL's "offscreen" video driver (or under Xvfb), which is how screens are tested.
//
// Make the backend before the engine and let it outlive it:
//   auto backend = SdlBackend::Open(options, error);
//   Engine engine; InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
//   backend->Attach(engine);
//   backend->Run(engine, frames, screenshot);

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Math.h"
#include "engine/platform/WindowShape.h"

class Engine;
class SdlGraphics;
struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
union SDL_Event;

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
    // a `screenshot` file the last frame is saved there. Counted frames keep the frame rate (a
    // script's frames stay a 60th of a second even while nothing moves). Returns the process
    // exit code (non-zero when the screenshot could not be written).
    int Run(Engine& engine, std::optional<int> frames, const std::string& screenshot);

    // One frame: events, drawing, present, pacing. False once the window has been closed.
    bool RunFrame(Engine& engine);
    // One frame without the pacing, for a host that calls it at its own rate (the browser's
    // animation frame): events and drawing only. False once the window has been closed.
    bool StepFrame(Engine& engine);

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
    bool IsFullscreen() const { return fullscreen_; }
    // Resizes the window (when not in full screen), in window points.
    void SetWindowSize(int width, int height);
    // Where the game's frame sits in the renderer's output, in pixels.
    Rect FrameArea() const { return frameArea_; }
    // True when the last frame was presented (it differed from the one on screen).
    bool LastFramePresented() const { return presented_; }

private:
    friend class SdlPresenter;
    SdlBackend() = default;
    void Present();
    // Brings up the window, hidden since it was opened.
    void ShowWindow();
    // Waits for what is left of the frame's share of the target rate; while nothing changes,
    // until input or the engine's next timed change.
    void Pace(const Engine& engine);
    void HandleEvent(const SDL_Event& event, Engine& engine);
    void UpdateScreenSize();
    void SetIcon(const std::string& asset);
    void UpdateBackground(Engine& engine);
    void QueuePointerButton(int button, bool down, Vector2 at);
    void RememberShape();
    // Gives the window the place and size SDL counts on when nobody else did (an X server
    // without a window manager ignores full screen).
    void FitWindowToItsPlace();
    static constexpr uint64_t FitCheckDelayMs = 400;
    // Game controllers come and go while the game runs; each is read through SDL's mapping.
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    // Screen coordinates of a point in renderer output pixels.
    Vector2 ToScreen(float outputX, float outputY) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGraphics> graphics_;
    bool quit_ = false;
    bool fullscreen_ = false;
    float frameAspect_ = 0;
    bool rememberShape_ = false;
    WindowShape shape_;  // as stored, kept up to date while rememberShape_
    Rect frameArea_;
    bool presented_ = false;
    int unchangedFrames_ = 0;
    bool countingFrames_ = false;
    std::string screenshotFile_;
    bool screenshotOk_ = false;
    uint64_t lastFrame_ = 0;
    std::string icon_;
    bool focusLost_ = false;
    bool minimised_ = false;
    bool inBackground_ = false;
    bool controllersOpen_ = false;
    uint64_t fitCheckAt_ = 0;  // SDL ticks of the next check of the window's place, 0 for none
    std::map<int, _SDL_GameController*> controllers_;
    // The window stays hidden until a frame draws something (or for a few frames at most).
    bool windowShown_ = false;
    int hiddenFrames_ = 0;
};
