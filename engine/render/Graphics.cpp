#include "engine/render/Graphics.h"

#include <cstdlib>

#include "engine/core/Debug.h"

namespace {
Graphics* current = nullptr;
}

Texture::~Texture() {
    if (native && releaseNative) releaseNative(native);
}

Graphics& Graphics::Current() {
    if (!current) {
        Debug::LogError("Graphics used before a backend installed one");
        std::abort();
    }
    return *current;
}

void Graphics::SetCurrent(Graphics* graphics) { current = graphics; }
