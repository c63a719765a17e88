#pragma once
// Puts the engine's subsystems (physics, input, camera, rendering, audio) into an engine, in the
// frame order they need. The headless kind has no window and no sound; the window kind is drawn
// by the window backend, which adds its presenting after these, and plays through `mixer` (none:
// silent).

#include <memory>

#include "engine/audio/AudioMixer.h"

class Engine;

enum class BackendKind { Headless, Window };

void InstallEngineModules(Engine& engine, BackendKind kind,
                          std::unique_ptr<AudioMixer> mixer = nullptr);
