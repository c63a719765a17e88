/*
 * Holds the pointer to the graphics in use, along with the code the backends share. A backend goes
 * in through SetCurrent before drawing code calls Current, which aborts the process when none is
 * there; callers that can do without one ask Installed instead. The first SetCurrent also hooks
 * ".png" files up to whichever backend's DecodePng.
 */
#include "engine/render/Graphics.h"

#include <cstdlib>

#include "engine/assets/AssetStore.h"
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

Graphics* Graphics::Installed() {
    return current;
}

void Graphics::SetCurrent(Graphics* graphics) {
    current = graphics;
    // SetCurrent runs again whenever graphics are swapped or removed, but one decoder serves them
    // all because it looks the graphics up at each call.
    static bool decoderRegistered = false;
    if (decoderRegistered) return;
    decoderRegistered = true;
    // Pictures become textures of whichever graphics is installed when they are decoded.
    AssetStore::Instance().RegisterDecoder(
        ".png", [](const std::string& path, std::string bytes) -> std::shared_ptr<Asset> {
            Graphics* g = Installed();
            if (!g) {
                Debug::LogError("Picture \"{0}\" cannot be decoded: no graphics installed", path);
                return nullptr;
            }
            return g->DecodePng(path, bytes);
        });
}

std::shared_ptr<Texture> Graphics::DecodePng(const std::string& path, const std::string&) {
    Debug::LogError("Picture \"{0}\" cannot be decoded by this graphics", path);
    return nullptr;
}

// Relies on the order of TextAlign, three columns to a row. MiddleRight is 5, so column 2 and row
// 1: content 60x20 in space 100x40 starts at (40, 10).
Vector2 AlignWithin(TextAlign align, Vector2 space, Vector2 content) {
    const int column = static_cast<int>(align) % 3;  // left, centre, right
    const int row = static_cast<int>(align) / 3;     // upper, middle, lower
    return {(space.x - content.x) * 0.5f * static_cast<float>(column),
            (space.y - content.y) * 0.5f * static_cast<float>(row)};
}

bool Graphics::EnoughPixels(int width, int height, size_t bytes) {
    // The sign test comes first, since a negative size cast to size_t would turn huge. A 32x32
    // picture needs 4096 bytes.
    if (width > 0 && height > 0 &&
        bytes >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return true;
    }
    Debug::LogError("CreateTexture {0}x{1}: {2} bytes of pixels is not enough", width, height,
                    bytes);
    return false;
}
