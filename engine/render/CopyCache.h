#pragma once
// Pictures that SDL's software renderer would scale, turn, mirror or tint again on every draw,
// kept as they come out. Scaling a picture there makes a temporary picture each time (a clipped
// copy still scales the whole of it), turning one makes two, and a tint takes its slow general
// blitter; a kept picture is drawn with a plain copy instead, several times faster. A copy is
// kept once it is drawn the same way (picture, part, size, turn, mirroring, tint) in two frames
// running; its place on screen does not matter, so a scrolling map keeps its pictures. Kept
// pictures are scaled and tinted in memory from the picture at its drawn size, which is kept
// too, so a new tint of a sprite whose size holds (a light show's next colour over the whole
// board) is kept at once, on trial: unless the next frame draws it the same way it goes again,
// so a sprite that fades keeps nothing. A sprite that keeps turning is turned in one pass
// (TurnedBlit.h) straight into the window's pixels, from its picture at its drawn size once that
// size holds, and scaled as it turns while it does not (particles shrink). A graphics card needs
// none of this: the cache is then off and every copy goes straight through.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

class CopyCache {
public:
    CopyCache(SDL_Renderer* renderer, bool enabled);
    ~CopyCache();
    CopyCache(const CopyCache&) = delete;
    CopyCache& operator=(const CopyCache&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Notes how a frame about to be drawn copies its pictures (what is steady is kept).
    void Observe(const DrawList& frame);
    // Draws one copy command with the renderer's current target, viewport and clip.
    void Draw(const DrawCommand& copy);
    // Draws a lit copy and the added copy of the part of the light above 1 that follows it
    // (same picture, place and turn): a turned one in a single pass.
    void DrawLit(const DrawCommand& copy, const DrawCommand& brighter);
    // Whether `next` is the added second pass of a lit `copy`.
    static bool IsBrighterPass(const DrawCommand& copy, const DrawCommand& next);
    // Lets go of what was made from `texture` (it is being destroyed).
    void Forget(const void* texture);
    // Ends a drawn frame: kept pictures unused for a while go, and the oldest beyond the budget.
    void EndFrame();

    size_t Count() const { return entries_.size() + uprights_.size(); }
    size_t Bytes() const { return bytes_; }

    // What the copies of the frame being drawn asked of the renderer (for the benchmarks'
    // frame-by-frame traces); counted from the last EndFrame.
    struct Work {
        int plain = 0;   // kept pictures copied as they are
        int tinted = 0;  // kept pictures copied through the renderer's tinted blitter
        int made = 0;    // pictures kept (a miss that builds one)
        int direct = 0;  // copies the renderer scaled, turned or tinted itself
        int turned = 0;  // copies turned in one pass
        double makeMs = 0, turnMs = 0;
    };
    const Work& FrameWork() const { return work_; }

    struct Key {
        const void* texture = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0;  // the part of the picture; 0 x 0 for all of it
        int w = 0, h = 0;                    // drawn size in whole pixels
        float rotation = 0;
        uint8_t flip = 0;
        uint8_t r = 255, g = 255, b = 255, a = 255;  // 255s when the tint is not kept
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int ox = 0, oy = 0;  // where the drawn size's corner sits in the kept picture
        uint64_t lastUsed = 0;
    };

    struct Upright {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    const Entry* Find(const DrawCommand& copy, bool& tinted);
    const Entry* Make(const Key& key, const DrawCommand& copy);
    // Draws `copy` into `target` as the renderer would, at (ox, oy), into clear pixels; with
    // `readBack` the pixels come back too.
    bool RenderInto(SDL_Texture* target, const Key& key, const DrawCommand& copy, int ox, int oy,
                    std::vector<uint32_t>* readBack);
    // The picture of a copy at its drawn size before its tint and turn, scaled as the renderer
    // scales and kept once that size holds from one frame to the next; null until it does.
    const Upright* KeptUpright(const DrawCommand& copy, const Key& key);
    // The copy's picture (or part) at its own size, untinted, read from its texture once.
    const Upright* SourceOf(const DrawCommand& copy);
    // A turned copy drawn in one pass into the window's pixels; false when it cannot be.
    bool DrawTurnedCopy(const DrawCommand& copy, const DrawCommand* brighter = nullptr);
    void DrawDirect(const DrawCommand& copy);
    void Drop(std::unordered_map<Key, Entry, KeyHash>::iterator it);
    void DropUpright(std::unordered_map<Key, Upright, KeyHash>::iterator it);
    // Lets go of the kept pictures for which `goes(key, lastUsed)` holds.
    template <typename Goes>
    void DropWhere(Goes goes);

    SDL_Renderer* renderer_;
    bool enabled_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<Key, Upright, KeyHash> uprights_;
    // How the last observed frame and the one before drew their copies: the keys' hashes,
    // sorted (two keys of one hash only make a picture kept a frame early).
    std::vector<size_t> seen_, seenBefore_;
    static bool Holds(const std::vector<size_t>& seen, const Key& key);
    // Pictures kept at first sight in the last drawn frame, which the next must draw again.
    std::vector<Key> trials_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    Work work_;
};
