#include "engine/backend/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/backend/UnmanagedWindow.h"
#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/FreeMemory.h"
#include "engine/platform/WindowShape.h"
#include "engine/render/SdlGraphics.h"

// Presents the frame once the interface pass has drawn on it.
class SdlPresenter : public EngineModule {
public:
    explicit SdlPresenter(SdlBackend& backend) : backend_(backend) {}
    void AfterGui() override { backend_.Present(); }

private:
    SdlBackend& backend_;
};

namespace {

// The finger the mouse stands for on the phone platforms; real devices number theirs from 0.
constexpr int64_t MouseFinger = std::numeric_limits<int64_t>::min();

// How long a frame waits for the next event while the window is in the background.
constexpr int BackgroundWaitMs = 100;

bool VsyncWanted(bool option) {
    const char* env = std::getenv("SDL_RENDER_VSYNC");
    if (env && std::strcmp(env, "0") == 0) return false;
    return option;
}

// Without a graphics card any OpenGL is a software rasteriser: drawing the frame as a texture and
// presenting it costs it the whole window's area every frame, where SDL's own software renderer
// draws only what changed into the window's pixels and hands them to the display (measured under
// Xvfb: 66 % of a core against 8 % with the same scene). A machine without a render node has no
// graphics card; one with a card may still hand out a software OpenGL (a virtual display).
bool HasGraphicsCard() {
#ifdef __EMSCRIPTEN__
    // The page draws through WebGL whatever rasterises it: SDL's own software renderer would
    // hand the canvas a picture of its CSS size, a quarter of a high-density screen.
    return true;
#else
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
#endif
}

#ifdef __EMSCRIPTEN__
// True when the browser's WebGL is rasterised in software (no graphics card, or one it refuses).
// There a high-density canvas costs its pixel ratio squared in fill: in headless Chromium with
// SwiftShader a level runs at 60 frames a second at one pixel per point and 30 to 38 at two.
bool BrowserDrawsInSoftware() {
    // clang-format off
    return EM_ASM_INT({
        const gl = document.createElement("canvas").getContext("webgl");
        if (!gl) return 1;
        const info = gl.getExtension("WEBGL_debug_renderer_info");
        const name = String(gl.getParameter(gl.RENDERER)) + " " +
                     (info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "");
        const lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
    }) != 0;
    // clang-format on
}
#endif

bool RasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = glGetString ? glGetString(GlRenderer) : nullptr;
    if (!name) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "SWR"}) {
        if (text.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Two thirds of the phone's frame: the smallest texts of the interface stay readable (about
// 14 pixels), which a third of it (180 x 320) left at 6.
constexpr int MinimumWidth = 360;
constexpr int MinimumHeight = 640;
// A remembered size beyond this is a damaged store, not a window.
constexpr int LargestRememberedSide = 16384;

// While frames look the same the loop sleeps until input, work done on another thread, or the
// next change the engine knows the time of (a task's wait, a delayed destruction), but no longer
// than this: per-frame handlers count time by the frames they see (a countdown's next second),
// and a frame longer than Time::MaximumDeltaTime would lose game time. A quarter of a second
// keeps such a once-a-second count on its beat.
constexpr double LongestSleepSeconds = 0.25;
static_assert(LongestSleepSeconds < Time::MaximumDeltaTime);
// Frames that must look the same before the loop slows down (a short pause in a movement
// should not stutter it).
constexpr int UnchangedFramesBeforeSlowing = 3;

#ifndef __EMSCRIPTEN__
// Whether a Wayland compositor is there to connect to, found as libwayland finds it
// (WAYLAND_SOCKET, or WAYLAND_DISPLAY, "wayland-0" by default, in XDG_RUNTIME_DIR unless it is a
// full path). Asked before SDL tries: libwayland writes its own complaint to the terminal when
// there is none, before the game could say a word.
bool WaylandReachable() {
    const char* handed = std::getenv("WAYLAND_SOCKET");
    if (handed && *handed) return true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string socket = name && *name ? name : "wayland-0";
    if (socket.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        socket = std::string(runtime) + "/" + socket;
    }
    std::error_code ec;
    return std::filesystem::is_socket(socket, ec);
}
#endif

WindowOptions Remembered(WindowOptions options, const std::optional<WindowShape>& shape) {
    if (!shape) return options;
    const int w = shape->width, h = shape->height;
    if (w >= MinimumWidth && h >= MinimumHeight && w <= LargestRememberedSide &&
        h <= LargestRememberedSide) {
        options.width = w;
        options.height = h;
    }
    if (shape->fullscreen) options.fullscreen = true;
    return options;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(const WindowOptions& given, std::string& error) {
    // Read once: from here on the window's shape is kept here and written out as it changes.
    std::optional<WindowShape> stored;
    if (given.rememberShape) stored = WindowShape::Load();
    const WindowOptions options = given.rememberShape ? Remembered(given, stored) : given;
    // Interrupts are the application's to handle (Application::QuitOnSignals), window or not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool onlyX11 = false;
#ifndef __EMSCRIPTEN__
    if (!std::getenv("SDL_VIDEODRIVER") && !WaylandReachable()) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error = "neither an X11 nor a Wayland display is reachable";
            return nullptr;
        }
        // Only X11 can answer, so SDL is not to fall back to Wayland if it does not.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        onlyX11 = true;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = onlyX11 ? std::string("the X11 display ") + std::getenv("DISPLAY") +
                              " does not answer, and no Wayland display is reachable"
                        : std::string(SDL_GetError());
        return nullptr;
    }
    // Without a display SDL quietly falls back to drawing off screen; a player would see
    // nothing, so that counts as no display unless off-screen drawing was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        error = "neither an X11 nor a Wayland display is reachable";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    // Pictures are decoded, scaled and kept as they are drawn and go with their scenes: each
    // one its own mapping, so a window that has played many levels is the size of one.
    ReturnLargeBlocksWhenFreed(128 * 1024);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A touch should not also arrive as a mouse click (the input layer handles both).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__
    // Shown with its first drawn frame (Present), not empty while the first scene loads.
    flags |= SDL_WINDOW_HIDDEN;
#else
    b->windowShown_ = true;
#endif
#ifdef __EMSCRIPTEN__
    if (BrowserDrawsInSoftware()) {
        flags &= ~SDL_WINDOW_ALLOW_HIGHDPI;
        Debug::Log("The browser draws in software: the canvas has one pixel per point");
    }
#endif
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    b->fullscreen_ = options.fullscreen;
    b->frameAspect_ = options.frameAspect;
    b->rememberShape_ = options.rememberShape;
    if (stored) b->shape_ = *stored;
    // SDL_RENDER_DRIVER names a renderer of the player's own choice.
    const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    bool software = !chosen && !HasGraphicsCard();
    auto openWindow = [&] {
        // The software renderer's window pixels go to the display as they are, not through
        // an OpenGL texture.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (b->window_) SDL_SetWindowMinimumSize(b->window_, MinimumWidth, MinimumHeight);
        return b->window_ != nullptr;
    };
    if (!openWindow()) {
        error = SDL_GetError();
        return nullptr;
    }
    b->icon_ = options.icon;
    if (!software) {
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
        if (VsyncWanted(options.vsync)) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, rendererFlags);
        if (b->renderer_ && !chosen && RasterisesInSoftware(b->renderer_)) {
            SDL_DestroyRenderer(b->renderer_);
            b->renderer_ = nullptr;
            SDL_DestroyWindow(b->window_);
            software = true;
            if (!openWindow()) {
                error = SDL_GetError();
                return nullptr;
            }
        }
    }
    if (!b->renderer_) {
        // No graphics card, or no accelerated renderer at all (the dummy video driver).
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(b->renderer_, &info) == 0) {
        Debug::Log("Window {0}x{1} on the {2} video driver, renderer {3}", options.width,
                   options.height, SDL_GetCurrentVideoDriver(), info.name);
    }
    // Controllers present now and plugged in later both arrive as "added" events.
    b->controllersOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!b->controllersOpen_)
        Debug::LogWarning("Game controllers are not available: {0}", SDL_GetError());
    b->graphics_ = std::make_unique<SdlGraphics>(b->renderer_);
    if (options.fullscreen) b->fitCheckAt_ = SDL_GetTicks64() + FitCheckDelayMs;
    b->UpdateScreenSize();
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(b->window_), &dpi, nullptr, nullptr) == 0 &&
        dpi > 0) {
        Screen::SetDpi(dpi * b->PixelDensity().y);
    }
    return b;
}

SdlBackend::~SdlBackend() {
    MainThread::SetWake(nullptr);
    Application::SetDesktopHooks({});
    for (auto& [id, pad] : controllers_)
        SDL_GameControllerClose(pad);
    controllers_.clear();
    if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    graphics_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Whatever runs next without a window sees the headless phone screen again.
    Screen::ResetToDefaults();
}

void SdlBackend::Attach(Engine& engine) {
    engine.AddModule<SdlPresenter>(*this);
    // Work finished on another thread wakes a sleeping loop with an event of its own.
    static Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1)) {
        MainThread::SetWake([] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    }
    Application::SetDesktopHooks({
        [](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) == 0) return true;
            Debug::LogWarning("The clipboard did not take the text: {0}", SDL_GetError());
            return false;
        },
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; },
    });
    // The picture decoder is installed with the engine's modules, so the icon loads now.
    if (!icon_.empty()) SetIcon(icon_);
}

Vector2 SdlBackend::PixelDensity() const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {static_cast<float>(pw) / static_cast<float>(ww),
            static_cast<float>(ph) / static_cast<float>(wh)};
}

void SdlBackend::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A minimised window reports nothing useful; the screen keeps its last size.
    if (w <= 0 || h <= 0) return;
    // The largest frame of the game's shape that fits, in the middle of the window.
    int fw = w, fh = h;
    if (frameAspect_ > 0) {
        if (static_cast<float>(w) > static_cast<float>(h) * frameAspect_) {
            fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * frameAspect_)));
        } else {
            fh = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / frameAspect_)));
        }
    }
    const int fx = (w - fw) / 2, fy = (h - fh) / 2;
    frameArea_ = {static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fw),
                  static_cast<float>(fh)};
    graphics_->SetFrameArea(fx, fy, fw, fh);
    if (fw != Screen::width() || fh != Screen::height()) Screen::SetSize(fw, fh);
}

Vector2 SdlBackend::ToScreen(float outputX, float outputY) const {
    return Input::FromWindowPixels(outputX - frameArea_.x, outputY - frameArea_.y);
}

void SdlBackend::SetIcon(const std::string& asset) {
    const std::filesystem::path file = AssetStore::Instance().Locate(asset);
    SDL_Surface* picture = file.empty() ? nullptr : IMG_Load(file.c_str());
    if (!picture) {
        Debug::LogWarning("The window icon {0} could not be loaded: {1}", asset,
                          file.empty() ? std::string("not in the asset folders") : IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, picture);
    SDL_FreeSurface(picture);
}

void SdlBackend::UpdateBackground(Engine& engine) {
    const bool background = focusLost_ || minimised_;
    if (background == inBackground_) return;
    inBackground_ = background;
    Debug::Log(background ? "The window went to the background: the game pauses"
                          : "The window came back: the game resumes");
    engine.NotifyApplicationPause(background);
    // The first frame back counts as one frame, not as the time spent away.
    lastFrame_ = 0;
    if (!background) graphics_->RedrawAll();
}

void SdlBackend::QueuePointerButton(int button, bool down, Vector2 at) {
    // Phones have no mouse: there the primary button is a finger, so touch play can be tried.
    if (Application::IsMobilePlatform()) {
        if (button == 0)
            Input::QueueTouch(MouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, at);
        return;
    }
    // The press lands where the button went down, even without a motion event first.
    Input::QueueMouseMove(at);
    Input::QueueMouseButton(button, down);
}

void SdlBackend::ShowWindow() {
    if (windowShown_) return;
    SDL_ShowWindow(window_);
    windowShown_ = true;
    graphics_->RedrawAll();
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    ShowWindow();  // a hidden window's switch would come only when it is shown
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning("Full screen could not be {0}: {1}", fullscreen ? "entered" : "left",
                          SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    Debug::Log(fullscreen ? "The window went full screen" : "The window left full screen");
    UpdateScreenSize();
    graphics_->RedrawAll();
    // A window manager takes a moment to answer; whether one did is seen a little later.
    fitCheckAt_ = SDL_GetTicks64() + FitCheckDelayMs;
    // Only the choice: right after the switch the window still has the size it had in full
    // screen until the window manager has put it back; its own size is kept from its resizes.
    if (rememberShape_) {
        shape_.fullscreen = fullscreen_;
        WindowShape::Save(shape_);
    }
}

void SdlBackend::FitWindowToItsPlace() {
    // Full screen is asked of the window manager. On an X server without one (xvfb-run, a kiosk)
    // nobody answers: SDL draws for the screen's size while the window keeps its own, and the
    // player sees a corner of the frame in a black window. Without a manager the window takes a
    // place it is given, so it is given the one SDL counts on.
    int x = 0, y = 0, w = 0, h = 0;
    if (fullscreen_) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
        x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    } else {
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
    }
    if (!PlaceUnmanagedWindow(window_, x, y, w, h)) return;
    Debug::Log("No window manager placed the window: it is put at {0}x{1}", w, h);
    graphics_->RedrawAll();
}

void SdlBackend::SetWindowSize(int width, int height) {
    if (fullscreen_) return;
    SDL_SetWindowSize(window_, std::max(width, MinimumWidth), std::max(height, MinimumHeight));
    UpdateScreenSize();
    RememberShape();
}

void SdlBackend::RememberShape() {
    if (!rememberShape_) return;
    shape_.fullscreen = fullscreen_;
    // The size in full screen is the display's; the window's own size is what comes back.
    if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w >= MinimumWidth && h >= MinimumHeight) {
            shape_.width = w;
            shape_.height = h;
        }
    }
    WindowShape::Save(shape_);
}

namespace {
std::optional<KeyCode> ToKeyCode(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_AC_BACK:  // Android's back
            return KeyCode::Escape;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_1:
        case SDLK_KP_1:
            return KeyCode::Alpha1;
        case SDLK_2:
        case SDLK_KP_2:
            return KeyCode::Alpha2;
        case SDLK_3:
        case SDLK_KP_3:
            return KeyCode::Alpha3;
        default:
            break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    return std::nullopt;
}
std::optional<GamepadButton> ToGamepadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxis> ToGamepadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SdlBackend::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Debug::LogWarning("The game controller {0} could not be opened: {1}", deviceIndex,
                          SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (controllers_.count(id)) {
        SDL_GameControllerClose(pad);  // announced twice (present at start and added)
        return;
    }
    controllers_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Debug::Log("Game controller connected: {0}", name ? name : "unnamed");
    Input::QueueGamepadConnected(id, true);
}

void SdlBackend::CloseController(int instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Debug::Log("Game controller disconnected");
    Input::QueueGamepadConnected(instanceId, false);
}

void SdlBackend::HandleEvent(const SDL_Event& e, Engine& engine) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    // A new size is a new window surface: without a window manager nothing else
                    // says that it starts out black (full screen under a bare X server).
                    graphics_->RedrawAll();
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreenSize();
                    graphics_->RedrawAll();
                    RememberShape();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // What the window showed may be gone (covered, moved between displays).
                    graphics_->RedrawAll();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    UpdateBackground(engine);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    minimised_ = false;
                    UpdateBackground(engine);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusLost_ = true;
                    UpdateBackground(engine);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusLost_ = false;
                    UpdateBackground(engine);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the touch itself comes as well
            const Vector2 k = PixelDensity();
            const Vector2 at = ToScreen(static_cast<float>(e.motion.x) * k.x,
                                        static_cast<float>(e.motion.y) * k.y);
            Input::QueueMouseMove(at);
            if (Application::IsMobilePlatform() && (e.motion.state & SDL_BUTTON_LMASK))
                Input::QueueTouch(MouseFinger, TouchPhase::Moved, at);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            const Vector2 k = PixelDensity();
            QueuePointerButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                               ToScreen(static_cast<float>(e.button.x) * k.x,
                                        static_cast<float>(e.button.y) * k.y));
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::QueueMouseWheel({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            Input::QueueTouch(static_cast<int64_t>(e.tfinger.fingerId), phase,
                              ToScreen(e.tfinger.x * static_cast<float>(ow),
                                       e.tfinger.y * static_cast<float>(oh)));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto button = ToGamepadButton(e.cbutton.button)) {
                Input::QueueGamepadButton(e.cbutton.which, *button,
                                          e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto axis = ToGamepadAxis(e.caxis.axis)) {
                Input::QueueGamepadAxis(e.caxis.which, *axis,
                                        static_cast<float>(e.caxis.value) / 32767.f);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && (e.key.keysym.sym == SDLK_F11 ||
                         (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                SetFullscreen(!fullscreen_);
            }
            // Alt+Enter is the window's; the game never sees that Enter.
            const bool altEnter =
                e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && down;
            if (auto key = ToKeyCode(e.key.keysym.sym); key && !altEnter)
                Input::QueueKey(*key, down);
            break;
        }
        default:
            break;
    }
}

void SdlBackend::Present() {
    const bool screenshot = !screenshotFile_.empty();
    if (!windowShown_) {
        // The first picture a player sees is the game's: the window comes up with the first
        // frame that draws anything, not black while the first scene is still loading.
        constexpr int MostHiddenFrames = 30;
        if (!graphics_->FrameDrawsAnything() && !screenshot && ++hiddenFrames_ < MostHiddenFrames) {
            presented_ = false;
            graphics_->EndFrame();
            return;
        }
        ShowWindow();
    }
    presented_ = graphics_->ShowFrame(screenshot);
    if (screenshot) {
        screenshotOk_ = graphics_->SaveScreenshot(screenshotFile_);
        if (screenshotOk_) Debug::Log("Screenshot saved to {0}", screenshotFile_);
        screenshotFile_.clear();
    }
    if (presented_) SDL_RenderPresent(renderer_);
    graphics_->EndFrame();
}

bool SdlBackend::RunFrame(Engine& engine) {
    if (!StepFrame(engine)) return false;
    if (inBackground_) {
        // Nothing moves in the background; wait for the window to come back instead of drawing.
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, BackgroundWaitMs)) HandleEvent(e, engine);
        return !quit_;
    }
    Pace(engine);
    return !quit_;
}

bool SdlBackend::StepFrame(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e, engine);
    if (quit_) return false;
    if (fitCheckAt_ && SDL_GetTicks64() >= fitCheckAt_) {
        fitCheckAt_ = 0;
        FitWindowToItsPlace();
    }
    if (inBackground_) return true;

    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int target = Application::TargetFrameRate();
    const double budget = target > 0 ? 1.0 / target : 0.0;
    // The first frame has no previous one; it counts as one frame of the target rate.
    double dt = lastFrame_ ? static_cast<double>(now - lastFrame_) / frequency
                           : (budget > 0 ? budget : 1.0 / 60);
    lastFrame_ = now;

    graphics_->BeginFrame(Color::Black());
    engine.Frame(static_cast<float>(dt));  // the presenter shows it after the interface pass

    unchangedFrames_ = presented_ ? 0 : unchangedFrames_ + 1;
    return !quit_;
}

void SdlBackend::Pace(const Engine& engine) {
    const uint64_t now = lastFrame_;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int target = Application::TargetFrameRate();
    const double budget = target > 0 ? 1.0 / target : 0.0;
    const bool slow = unchangedFrames_ >= UnchangedFramesBeforeSlowing && !engine.FrameRateKept() &&
                      !countingFrames_;
    const double share =
        slow ? std::max(budget, std::min(engine.SecondsUntilDue(), LongestSleepSeconds)) : budget;
    if (share > 0) {
        // Vsync may already have waited; wait only for what is left of the frame's share, and
        // while nothing changes, wake early for input.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double left = share - spent;
        if (left > 0.001) {
            const int ms = static_cast<int>(left * 1000);
            if (slow) {
                SDL_WaitEventTimeout(nullptr, ms);
            } else {
                SDL_Delay(static_cast<Uint32>(ms));
            }
        }
    }
}

int SdlBackend::Run(Engine& engine, std::optional<int> frames, const std::string& screenshot) {
    int ran = 0;
    countingFrames_ = frames.has_value();
    for (; !frames || ran < *frames; ++ran) {
        if (!screenshot.empty() && frames && ran == *frames - 1) RequestScreenshot(screenshot);
        if (!RunFrame(engine) || engine.QuitRequested()) break;
    }
    countingFrames_ = false;
    if (screenshot.empty()) return 0;
    if (!screenshotOk_ && screenshotFile_ == screenshot) {
        Debug::LogError("Screenshot {0} not taken: the run ended after {1} frames", screenshot,
                        ran);
    }
    return screenshotOk_ ? 0 : 1;
}
