/*
 * Decodes PNG bytes into an SDL surface and copies the renderer's current output into a PNG file.
 * Failures are logged here and told to the caller as null or false.
 */
#include "engine/render/SdlPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Debug.h"

namespace SdlPng {

SDL_Surface* Read(const std::string& path, const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` to SDL_image, which closes it even when decoding fails, so nothing closes
    // it here.
    SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!surface) {
        Debug::LogError("Picture \"{0}\" could not be decoded: {1}", path, IMG_GetError());
    }
    return surface;
}

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        Debug::LogError("Screenshot {0} failed: {1}", file, SDL_GetError());
        return false;
    }
    // Asking for the surface's own format and pitch lets the rows land straight in its pixels.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) {
        Debug::LogError("Screenshot {0} failed: {1}", file, SDL_GetError());
    } else if (IMG_SavePNG(shot, file.c_str()) != 0) {
        Debug::LogError("Screenshot {0} could not be written: {1}", file, IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace SdlPng
