#pragma once
// Draws recorded frames (DrawList.h) into an SDL renderer's window, only where a frame differs
// from the one shown before. The last frame's pixels stay either in the window itself (the
// software renderer draws into the window's own pixels) or in a picture of the frame's size,
// so that only what changed is drawn again; the start of the frame that has not changed for a
// while (the sky, the hills, the frame around the board) is kept as one more picture that each
// changed place starts from, lit as one picture during light shows (LitBackground.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/CopyCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/LitBackground.h"

struct SDL_Renderer;
struct SDL_Texture;

class SdlFramePainter {
public:
    // Draws with `renderer` (which must outlive the painter) into a window `width` x `height`.
    SdlFramePainter(SDL_Renderer* renderer, int width, int height);
    ~SdlFramePainter();
    SdlFramePainter(const SdlFramePainter&) = delete;
    SdlFramePainter& operator=(const SdlFramePainter&) = delete;

    // The frame being recorded.
    DrawList& Recording() { return recording_; }
    const DrawList& Recording() const { return recording_; }
    // Whether the renderer draws an upright copy at whole pixels, dropping the fractions of its
    // place and size (the software renderer does).
    bool DrawsWholePixels() const { return windowKeepsPixels_; }

    // Where in the renderer's output the frame sits; the rest of the window is black.
    const PixelRect& Area() const { return area_; }
    void SetArea(const PixelRect& area);

    // Draws what changed since the frame on screen into the window; false, drawing nothing,
    // when the frame looks like the one shown (then it need not be presented) unless `always`.
    bool Show(bool always);
    // The next frame is drawn whole (the window's contents were lost).
    void RedrawAll() { redrawAll_ = true; }
    // `texture` is being destroyed: nothing recorded or kept draws it, and since a new texture
    // may take its address, the next frame is drawn whole.
    void Forget(const void* texture);
    // Ends a drawn frame.
    void EndFrame();

    uint64_t FramesShown() const { return framesShown_; }
    uint64_t FramesSkipped() const { return framesSkipped_; }

    // What drawing the last shown frame took (for the benchmarks' frame-by-frame traces).
    struct FrameWork {
        double drawMs = 0;           // all of ShowFrame
        int64_t damagedPixels = 0;   // the area drawn again
        size_t commands = 0;         // in the frame's list
        bool backgroundLit = false;  // the background picture was lit for a new light
        CopyCache::Work copies;
    };
    const FrameWork& LastWork() const { return work_; }

    // Whether scaled, turned and tinted copies are kept as drawn (CopyCache.h); on by itself
    // with the software renderer only.
    void KeepDrawnCopies(bool keep);
    size_t KeptCopyCount() const { return copies_->Count(); }

private:
    SDL_Texture* EnsureTexture(SDL_Texture*& texture, int w, int h, int access);
    bool EnsureFrameTexture(int w, int h);
    bool BackgroundHolds(const DrawList& list) const;
    size_t UpdateBackground(const DrawList& list, size_t unchanged);
    std::vector<uint32_t> ReadBack(const DrawList& list, size_t count, bool otherClear);
    size_t LitBackgroundHolds(const DrawList& list);
    void SetSdlClip(const PixelRect& r);
    void Replay(const DrawList& list, const PixelRect& region, size_t begin = 0,
                size_t end = SIZE_MAX, SDL_Texture* backdrop = nullptr);

    SDL_Renderer* renderer_;
    // The frame being recorded and the one on screen.
    DrawList recording_;
    DrawList shown_;
    bool windowKeepsPixels_ = false;
    SDL_Texture* frameTexture_ = nullptr;
    bool targetsWork_ = true;
    bool redrawAll_ = true;
    // The commands at the start of the frame that have not changed for a while, drawn once
    // into one picture of the frame's size.
    SDL_Texture* background_ = nullptr;
    std::vector<DrawCommand> backgroundCommands_;
    size_t stablePrefix_ = 0;
    int stablePrefixFrames_ = 0;
    // The background's pixels when it can be lit as one picture, and that picture under the
    // last light it was drawn for.
    std::vector<uint32_t> backgroundPixels_;
    SDL_Texture* litBackground_ = nullptr;
    UniformLight litFor_;
    bool litMade_ = false;
    PixelRect area_;  // where the frame sits in the window, output pixels
    std::unique_ptr<CopyCache> copies_;
    uint64_t framesShown_ = 0;
    uint64_t framesSkipped_ = 0;
    FrameWork work_;
};
