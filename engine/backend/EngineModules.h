#pragma once
// Puts the engine's subsystems (physics, input, camera, rendering, audio) into an engine, in the
// frame order they need. The headless kind has no window and no sound; the window kind drives
// the SDL2 window.

class Engine;

enum class BackendKind { Headless, Window };

void InstallEngineModules(Engine& engine, BackendKind kind);
