/*
 * Decodes an image file into RGBA pixels held in memory, so that tests can read the alpha of
 * single pixels.
 */
#include "tests/tools/content/ContentFiles.h"

#include <SDL2/SDL_image.h>

namespace content_test {

Picture::Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
}

Picture::~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
}

int Picture::Alpha(int x, int y) const {
    // Rows lie pitch bytes apart, padding included; needs a loaded picture.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    return row[x * 4 + 3];
}

}  // namespace content_test
