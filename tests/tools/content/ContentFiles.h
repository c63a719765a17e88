#pragma once
// Finding and reading the generated content the way the game does: by asset path, through the
// asset store's folders (the build's generated folder first).

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets/AssetStore.h"

namespace content_test {

// The file of an asset path with the given extension (".png") in the first asset folder that
// has one, or an empty path. (The store's own lookup needs the decoders an engine registers.)
inline std::filesystem::path Find(std::string_view path, std::string_view extension) {
    for (const std::filesystem::path& root : AssetStore::Instance().Roots()) {
        std::filesystem::path file = root / (std::string(path) + std::string(extension));
        if (std::filesystem::is_regular_file(file)) return file;
    }
    return {};
}

// A picture loaded as 32-bit RGBA, freed when it goes.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_ ? surface_->w : 0; }
    int Height() const { return surface_ ? surface_->h : 0; }
    // Alpha of the pixel (0 to 255).
    int Alpha(int x, int y) const;

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace content_test
