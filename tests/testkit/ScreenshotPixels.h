#pragma once
// The pixels of a screenshot file, and how many in a box pass a test: what screenshot tests
// check instead of comparing whole pictures (renderers differ by a few levels per channel).

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <functional>

struct Rgb {
    int r, g, b;
};

class ScreenshotPixels {
public:
    explicit ScreenshotPixels(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~ScreenshotPixels() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    ScreenshotPixels(const ScreenshotPixels&) = delete;
    ScreenshotPixels& operator=(const ScreenshotPixels&) = delete;

    bool Ok() const { return surface_ != nullptr; }
    int Width() const { return surface_ ? surface_->w : 0; }
    int Height() const { return surface_ ? surface_->h : 0; }
    Rgb At(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the box [x0, x1) x [y0, y1) (top-left origin) that pass the test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y));
        }
        return n;
    }
    // Pixels of the box that differ from another picture by more than `tolerance` in a channel.
    int CountDifferent(const ScreenshotPixels& other, int x0, int y0, int x1, int y1,
                       int tolerance = 24) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb a = At(x, y), b = other.At(x, y);
                n += std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                     std::abs(a.b - b.b) > tolerance;
            }
        }
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};
