#pragma once
// PNG pictures in and out of SDL: asset bytes decoded into pixels, and what the renderer shows
// written to a file.

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace SdlPng {

// The pixels of PNG bytes (the caller frees them), or null with an error line naming `path`.
SDL_Surface* Read(const std::string& path, const std::string& bytes);
// Writes what `renderer` holds now to a PNG file; false (with an error line) when it cannot.
// Must be called before the frame is presented.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& file);

}  // namespace SdlPng
