#pragma once
// Type tests for component lookups. Lookups (GetComponent<T> and the interface's walks) run every
// frame, and a dynamic_cast per component tried costs more than the rest of a lookup. Each
// component class gets a small number when its first instance is added; each looked-up type
// keeps, per class number, whether that class is one, learnt from one dynamic_cast. Internal to
// the engine: call sites use ComponentCast<T> (Component.h).

#include <cstdint>
#include <vector>

namespace componenttype {

// 0 is never handed out: it marks a component whose class is not known (always cast).
uint32_t NewId();

// The number of class T; T must be the component's own (most derived) class.
template <typename T>
uint32_t IdOf() {
    static const uint32_t id = NewId();
    return id;
}

enum class Answer : uint8_t { Unknown, No, Yes };

// What type T knows about each class number.
template <typename T>
inline std::vector<Answer> answers;

// The per-step and per-frame callbacks each class number was found to lack (Component's Lacks
// bits): whether a callback is overridden is the class's, so one instance tells for all.
inline std::vector<uint8_t> lacking;

}  // namespace componenttype
