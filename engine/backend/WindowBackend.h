#pragma once
// The window the game is played in, as the program that starts it sees it: the engine's modules
// installed with the window's graphics, sound and presenting, then frames run until the player
// quits. The desktop game keeps the window backend in a module of its own (roost-window.so,
// beside the program in the build tree, in <prefix>/lib/roost once installed) and loads it only
// when a window is asked for, so that headless runs never load SDL and the font, picture and
// sound libraries it brings (most of the program's start-up time).

#include <memory>
#include <optional>
#include <string>

class Engine;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    // Waits for the display's refresh when presenting; SDL_RENDER_VSYNC=0 turns it off.
    bool vsync = true;
    // Width over height of the game's frame inside the window; 0 fills the window whatever its
    // shape.
    float frameAspect = 540.f / 960.f;
    // Keeps the window's size and full screen in the preference store and opens the next run
    // the same way (full screen also when `fullscreen` is false).
    bool rememberShape = false;
    std::string title = "Roost";
    // Asset path of the window's icon picture; empty for none.
    std::string icon = "Icon";
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Puts the engine's modules in, with the window's graphics, sound and presenting. Once, on a
    // fresh engine; the backend must outlive the engine.
    virtual void Install(Engine& engine) = 0;

    // Runs frames until the window is closed, the game quits, or `frames` frames have run. With
    // a `screenshot` file the last frame is saved there. Returns the process exit code (non-zero
    // when the screenshot could not be written).
    virtual int Run(Engine& engine, std::optional<int> frames, const std::string& screenshot) = 0;
};

// Loads the window module and opens its window; nullptr with `error` set when the module cannot
// be loaded or there is no display.
std::unique_ptr<WindowBackend> OpenWindowBackend(const WindowOptions& options, std::string& error);

// The module's entry point: opens the window, or returns null with `error` set.
using OpenWindowEntry = WindowBackend* (*)(const WindowOptions* options, std::string* error);
inline constexpr const char* WindowModuleEntry = "RoostOpenWindow";
