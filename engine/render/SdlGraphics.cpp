/*
 * Records each frame as a list of draw commands and, when it is to be shown, replays only the
 * regions that differ from the frame before. A frame runs from BeginFrame through the draw and
 * clip calls, which touch no pixels and only add to `recording`, to ShowFrame, which compares it
 * with `shown`, draws the damage and swaps the two lists. Text is rendered once into cached
 * textures, and an unchanging start of the frame is kept as one background picture. EndFrame ages
 * the text and copy caches. The live pointers at the top let a released texture leave all of this
 * state, and ShowFrame leaves presenting to its caller.
 */
#include "engine/render/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/CopyCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontLookup.h"
#include "engine/render/LitBackground.h"
#include "engine/render/TextLayout.h"

namespace {

using textlayout::Script;

// The CJK faces: each draws Han characters the way its readers expect.
enum CjkFace { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

// The family and language asked of fontconfig for a script (and a CJK face).
struct FontWish {
    const char* family;
    const char* language;
};

// Latin text has one wish whatever the face, so callers may pass any `cjkFace` with it. A face
// outside the enum falls to Simplified Chinese.
FontWish WishFor(Script script, int cjkFace) {
    if (script == Script::Latin) return {"DejaVu Sans", "en"};
    switch (cjkFace) {
        case Japanese:
            return {"Noto Sans CJK JP", "ja"};
        case Korean:
            return {"Noto Sans CJK KR", "ko"};
        case TraditionalChinese:
            return {"Noto Sans CJK TC", "zh-tw"};
        default:
            return {"Noto Sans CJK SC", "zh-cn"};
    }
}

// Point size of a font for a line of `size` pixels: DejaVu's glyph box is then about 0.93 of
// the line, leaving room between lines.
constexpr float PointsPerLinePixel = 0.8f;

// Text textures unused for this many frames are let go once the cache is large.
constexpr uint64_t TextTextureIdleFrames = 120;
// Up to this many entries EndFrame removes nothing. Above it only idle entries go, so the cache
// can stay larger while its texts are in use.
constexpr size_t TextCacheSoftLimit = 256;

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Every SDL texture handed out, so that textures outliving the renderer let go of it in time.
std::unordered_map<void*, Texture*>* liveTextures = nullptr;
// The frame being recorded and the flag that makes the next one drawn whole: a texture that
// goes must not be drawn, and a new texture may take its address.
DrawList* liveRecording = nullptr;
// Like the other live pointers, this points into the Impl of a living SdlGraphics: the constructor
// sets it and the destructor sets it back to null.
bool* liveRedrawAll = nullptr;
CopyCache* liveCopies = nullptr;

// The address is removed from the map, the recording and the kept copies before SDL frees it,
// since a later texture could get the same address and be taken for this one.
void ReleaseSdlTexture(void* native) {
    if (!liveTextures) return;  // the renderer went first and freed it already
    liveTextures->erase(native);
    if (liveRecording) liveRecording->Forget(native);
    if (liveCopies) liveCopies->Forget(native);
    if (liveRedrawAll) *liveRedrawAll = true;
    SDL_DestroyTexture(static_cast<SDL_Texture*>(native));
}

// The map keeps a plain pointer and does not share ownership, so it does not keep the Texture
// alive. It exists so that the destructor can find each picture still held elsewhere and null its
// `native`.
std::shared_ptr<Texture> WrapTexture(SDL_Texture* sdl, int w, int h) {
    auto texture = std::make_shared<Texture>(w, h);
    texture->native = sdl;
    texture->releaseNative = ReleaseSdlTexture;
    if (liveTextures) (*liveTextures)[sdl] = texture.get();
    return texture;
}

// A cache entry that owns its SDL texture until EndFrame or the destructor frees it. Width and
// height are those of the whole picture, so DrawText has to take off `pad` and `ring` to get the
// text block itself.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int pad = 0;   // room above the first line for tall glyphs
    int ring = 0;  // an outline baked in: room it takes on every side
    uint64_t lastUsed = 0;
};

// Used for baked pixels and for the colours in an outlined text's cache key, so colours that round
// to the same bytes share one picture.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Paints white text on `canvas` in its colour over an outline `ring` pixels wide, in place: one
// picture drawn with one copy instead of nine.
void BakeOutline(SDL_Surface* canvas, int ring, Color text, Color outline) {
    const int w = canvas->w, h = canvas->h;
    // The alphas are copied out first because the canvas is overwritten in place: a pixel's
    // neighbours up to `ring` away would otherwise already hold outlined colours.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto* px = static_cast<uint32_t*>(canvas->pixels);
    // The pitch is in bytes and a pixel takes four. Rows may be wider than `w`, so the canvas is
    // stepped by `stride` while the packed alpha copy is stepped by `w`.
    const int stride = canvas->pitch / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = px[y * stride + x] >> 24;
    }
    // Anything beyond the canvas counts as transparent, so the samples taken around border pixels
    // need no checks of their own.
    auto at = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : alpha[static_cast<size_t>(y * w + x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int around = 0;
            // Takes the strongest alpha among eight points exactly `ring` pixels away, straight
            // and diagonal. With a ring of 2, pixel (10, 10) looks at (8, 8), (10, 8), (12, 8),
            // (8, 10) and so on.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx || dy) around = std::max(around, at(x - dx * ring, y - dy * ring));
                }
            }
            // Ordinary "text over outline" blending. With a text alpha of 0.5 over a full outline,
            // `a` is 0.5 + 1 * 0.5 = 1 and the colour is half text, half outline.
            const float ta = static_cast<float>(at(x, y)) / 255 * text.a;
            const float oa = static_cast<float>(around) / 255 * outline.a;
            const float a = ta + oa * (1 - ta);
            uint32_t out = 0;
            // The texture holds colours not multiplied by alpha, so the mix is divided by `a`.
            // Where neither text nor outline reaches, `a` is 0 and the pixel stays 0 instead of
            // dividing by zero.
            if (a > 0) {
                auto mix = [&](float t, float o) { return Byte((t * ta + o * oa * (1 - ta)) / a); };
                out = static_cast<uint32_t>(Byte(a)) << 24 |
                      static_cast<uint32_t>(mix(text.r, outline.r)) << 16 |
                      static_cast<uint32_t>(mix(text.g, outline.g)) << 8 | mix(text.b, outline.b);
            }
            px[y * stride + x] = out;
        }
    }
}

}  // namespace

// Everything behind the public class: the font and text caches, the clip stack, the two command
// lists and the pictures kept from frame to frame. The SDL renderer is borrowed from whoever made
// the SdlGraphics and is not destroyed here.
struct SdlGraphics::Impl {
    SDL_Renderer* renderer;
    std::unordered_map<void*, Texture*> textures;
    // An empty optional records a family that was not found, so that the lookup is not repeated
    // for each piece of text.
    std::map<std::tuple<std::string, bool>, std::optional<FontFile>> faces;
    // Keyed by file path, face index and point size, so two scripts that resolve to the same file
    // share one open font. A null value records a font that would not open.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::map<std::string, bool> missingFontReported;
    // Render hands out pointers into this map. Insertions do not move the entries, so such a
    // pointer holds until EndFrame erases the entry.
    std::unordered_map<std::string, TextTexture> textCache;
    std::unordered_map<std::string, Vector2> measureCache;
    // Each rectangle is already cut by the one below it, so the last one alone is the clip in
    // force.
    std::vector<SDL_Rect> clips;
    bool clippedAway = false;  // the innermost clip is empty
    uint64_t frame = 0;

    // The frame being recorded and the one on screen. The pixels of the last frame stay either
    // in the window itself (the software renderer draws into the window's own pixels) or in
    // `frameTexture`, so that only what changed is drawn again.
    DrawList recording;
    DrawList shown;
    // Set once in the constructor. When true, ShowFrame draws the damage straight into the window
    // and `frameTexture` is not used.
    bool windowKeepsPixels = false;
    SDL_Texture* frameTexture = nullptr;
    bool targetsWork = true;
    // Starts true because nothing has been drawn yet: the first frame has to cover the whole
    // window.
    bool redrawAll = true;
    // The commands at the start of the frame that have not changed for a while (the sky, the
    // hills, the frame around the board) drawn once into one picture of the frame's size.
    SDL_Texture* background = nullptr;
    // Exactly the commands `background` was drawn from. Empty means that the picture, even if its
    // texture exists, stands for nothing.
    std::vector<DrawCommand> backgroundCommands;
    size_t stablePrefix = 0;
    // How many drawn frames in a row have had the same `stablePrefix`. Frames that ShowFrame skips
    // do not count.
    int stablePrefixFrames = 0;
    // The background's pixels when it can be lit as one picture (LitBackground.h), and that
    // picture under the last light it was drawn for.
    std::vector<uint32_t> backgroundPixels;
    SDL_Texture* litBackground = nullptr;
    UniformLight litFor;
    // False when `backgroundPixels` has been read anew, since a lit picture made from the earlier
    // pixels no longer fits even under the same light.
    bool litMade = false;
    // Draw commands use coordinates relative to the frame. The x and y of this area come in only
    // when ShowFrame places the frame in the window.
    PixelRect area;  // where the frame sits in the window, output pixels
    std::unique_ptr<CopyCache> copies;
    uint64_t framesShown = 0;
    uint64_t framesSkipped = 0;
    FrameWork work;

    // The installed face for a script, found once; a missing family falls back with a warning.
    const FontFile* Face(Script script, int cjkFace, bool bold) {
        const FontWish wish = WishFor(script, script == Script::Latin ? 0 : cjkFace);
        auto key = std::make_tuple(std::string(wish.family), bold);
        if (auto it = faces.find(key); it != faces.end())
            return it->second ? &*it->second : nullptr;
        // The entry is made before the search and kept even when the search fails, so a missing
        // face is looked up once per family and weight.
        std::optional<FontFile>& face = faces[key];
        face = FontLookup::Find(wish.family, wish.language, bold);
        if (!face) {
            if (!missingFontReported[wish.family]) {
                missingFontReported[wish.family] = true;
                Debug::LogError("No font was found for {0} ({1}): fontconfig knows none",
                                wish.family, wish.language);
            }
            return nullptr;
        }
        // A substitute face is still used, with one warning per family. The reported map is shared
        // with the file paths of fonts that failed to open.
        if (face->family != wish.family && !missingFontReported[wish.family]) {
            missingFontReported[wish.family] = true;
            Debug::LogWarning("Font {0} is not installed; {1} text is drawn with {2}", wish.family,
                              wish.language, face->family);
        }
        return &*face;
    }

    // Falls back step by step: a CJK family that is not found goes to Latin, a bold file that does
    // not open goes to the regular weight, and a regular CJK file that does not open goes to
    // regular Latin. Regular Latin has no further step, which ends the recursion, so the result
    // can be null and callers must check it.
    TTF_Font* Font(Script script, int cjkFace, bool bold, int points) {
        const FontFile* face = Face(script, cjkFace, bold);
        if (!face) {
            // The other family still draws Latin letters and digits.
            return script == Script::Cjk ? Font(Script::Latin, 0, bold, points) : nullptr;
        }
        auto key = std::make_tuple(face->path, face->index, points);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), points, face->index);
        if (!font && bold) return Font(script, cjkFace, false, points);
        if (!font && !missingFontReported[face->path]) {
            missingFontReported[face->path] = true;
            Debug::LogError("Font {0} could not be opened: {1}", face->path, TTF_GetError());
        }
        if (!font && script == Script::Cjk) return Font(Script::Latin, 0, false, points);
        fonts[key] = font;
        return font;
    }

    // Han characters alone do not tell the language, so the whole text is searched for a hint: any
    // kana makes it Japanese, otherwise any hangul makes it Korean, and only then does the
    // application's text language decide. One face is chosen for the whole text, so its Han
    // characters do not change style halfway.
    static int CjkFaceFor(const std::u32string& text) {
        bool kana = false, hangul = false;
        for (char32_t c : text) {
            kana |= textlayout::IsKana(c);
            hangul |= textlayout::IsHangul(c);
        }
        if (kana) return Japanese;
        if (hangul) return Korean;
        switch (Application::TextLanguage()) {
            case SystemLanguage::Japanese:
                return Japanese;
            case SystemLanguage::Korean:
                return Korean;
            case SystemLanguage::ChineseTraditional:
                return TraditionalChinese;
            default:
                return SimplifiedChinese;
        }
    }

    // A size of 20 pixels gives 16 points. Tiny sizes would round to 0, so 1 is the least.
    static int Points(float size) {
        return std::max(1, static_cast<int>(std::lround(size * PointsPerLinePixel)));
    }

    // Adds up the widths of the runs, each in its own script's font. A run with no font or a
    // failed measurement adds nothing, just as Render skips a run it has no font for.
    float RunWidth(std::u32string_view piece, int cjkFace, bool bold, int points) {
        float w = 0;
        for (const auto& run : textlayout::SplitRuns(piece)) {
            TTF_Font* font = Font(run.script, cjkFace, bold, points);
            int rw = 0, rh = 0;
            if (font && TTF_SizeUTF8(font, run.utf8.c_str(), &rw, &rh) == 0)
                w += static_cast<float>(rw);
        }
        return w;
    }

    // Render and MeasureText both break lines here, with the same fonts and widths, so a measured
    // text wraps as it is drawn. Both get a `maxWidth` of 0 when wrapping is off.
    std::vector<textlayout::Line> Layout(std::string_view utf8, const TextStyle& style,
                                         float maxWidth, int cjkFace) {
        const int points = Points(style.size);
        return textlayout::BreakLines(utf8, maxWidth, [&](std::u32string_view s) {
            return RunWidth(s, cjkFace, style.bold, points);
        });
    }

    // Holds what shapes the picture of a plain text: content, size in quarter pixels (12.25
    // becomes 49), weight, wrap width, alignment and language. Colour and scale are left out
    // because they are applied when the white picture is drawn, so a fading or growing text keeps
    // one entry. A new style setting that changes the glyphs or the layout must be added here.
    static std::string Key(std::string_view utf8, const TextStyle& style, float maxWidth) {
        std::string key(utf8);
        key += '\x1f';
        key += std::to_string(std::lround(style.size * 4));
        key += style.bold ? 'b' : 'r';
        key += std::to_string(std::lround(maxWidth));
        key += std::to_string(static_cast<int>(style.align));
        // Han characters take the forms of the language shown, which the player may change.
        key += static_cast<char>('a' + static_cast<int>(Application::TextLanguage()));
        return key;
    }

    // Renders the text white (tinted when drawn) into one texture.
    // Renders the text white (tinted when drawn) into one texture; with `ring` its colours and
    // an outline that wide are baked in instead.
    TextTexture* Render(std::string_view utf8, const TextStyle& style, float maxWidth,
                        int ring = 0) {
        std::string key = Key(utf8, style, maxWidth);
        // A baked picture cannot be tinted into other colours, so the text and outline colours and
        // the ring join the key. Each new colour of an outlined text therefore renders a new
        // picture.
        if (ring > 0) {
            for (const Color& c : {style.color, style.outline}) {
                key += '\x1e';
                for (float v : {c.r, c.g, c.b, c.a})
                    key += std::to_string(Byte(v));
            }
            key += 'o' + std::to_string(ring);
        }
        // A hit renews `lastUsed`, which keeps the entry from being removed in EndFrame.
        if (auto it = textCache.find(key); it != textCache.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        const std::u32string all = textlayout::DecodeUtf8(utf8);
        const int cjkFace = CjkFaceFor(all);
        const int points = Points(style.size);
        auto lines = Layout(utf8, style, maxWidth, cjkFace);
        const int lineHeight = std::max(1, static_cast<int>(std::lround(style.size)));
        const int pad = static_cast<int>(std::ceil(style.size * 0.3f));
        float widest = 0;
        for (auto& l : lines)
            widest = std::max(widest, l.width);
        // One spare column on each side, matched by the 1 in the starting `x` below, plus the
        // outline's room.
        const int width = static_cast<int>(std::ceil(widest)) + 2 + 2 * ring;
        // Two lines of size 20 with a ring of 2 take 40 for the lines, 12 for the pads (6 above, 6
        // below) and 4 for the ring: 56 pixels.
        const int height = lineHeight * static_cast<int>(lines.size()) + 2 * pad + 2 * ring;

        SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas) {
            Debug::LogError("Text \"{0}\" could not be drawn: {1}", utf8, SDL_GetError());
            return nullptr;
        }
        // Transparent white, not transparent black: when the picture is scaled with filtering,
        // glyph edges mix with their empty neighbours and would darken if those were black.
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        TTF_Font* latin = Font(Script::Latin, 0, style.bold, points);
        const int latinAscent = latin ? TTF_FontAscent(latin) : points;
        // SDL_ttf reports the descent as a negative number, so it is turned into a positive
        // distance below the baseline.
        const int latinDescent = latin ? -TTF_FontDescent(latin) : 0;
        const SDL_Color white{255, 255, 255, 255};
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            float x = static_cast<float>(1 + ring) +
                      AlignWithin(style.align, {widest, 0}, {line.width, 0}).x;
            // One baseline for every run of the line, with DejaVu's box centred in the line.
            const int lineTop = ring + pad + lineHeight * static_cast<int>(i);
            // With a line height of 20, an ascent of 14 and a descent of 4, the baseline is (20 +
            // 14 - 4) / 2 = 15 below the line's top. The glyph box then runs from 1 to 19, with
            // one pixel spare on either side.
            const int baseline = lineTop + (lineHeight + latinAscent - latinDescent) / 2;
            for (const auto& run : textlayout::SplitRuns(line.text)) {
                TTF_Font* font = Font(run.script, cjkFace, style.bold, points);
                if (!font) continue;
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white);
                if (!glyphs) continue;
                // Copies the glyphs' colour and alpha as they are instead of blending them into
                // the canvas.
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                // Each font has its own ascent, so subtracting it puts the baseline of every run
                // at the same height, even where Latin and CJK stand in one line.
                SDL_Rect at{static_cast<int>(std::lround(x)), baseline - TTF_FontAscent(font),
                            glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, canvas, &at);
                x += static_cast<float>(glyphs->w);
                SDL_FreeSurface(glyphs);
            }
        }
        // Has to come before the upload, because it reads the white text's alpha from the canvas
        // and rewrites those pixels.
        if (ring > 0) BakeOutline(canvas, ring, style.color, style.outline);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, canvas);
        SDL_FreeSurface(canvas);
        if (!texture) {
            Debug::LogError("Text \"{0}\" could not be drawn: {1}", utf8, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Only a finished picture gets here. A text that failed is not cached and is tried again
        // the next time it is drawn.
        auto& entry = textCache[key];
        entry = {texture, width, height, pad, ring, frame};
        return &entry;
    }

    // Brings the recording in line with the top of the clip stack. An empty clip is not recorded:
    // `clippedAway` makes the draw calls return early instead, until a later push, pop or
    // BeginFrame comes through here again.
    void ApplyClip() {
        clippedAway = false;
        if (clips.empty()) {
            recording.SetClip(false, {});
            return;
        }
        const SDL_Rect& top = clips.back();
        if (top.w <= 0 || top.h <= 0) {
            clippedAway = true;
            return;
        }
        recording.SetClip(true, {top.x, top.y, top.w, top.h});
    }

    void Copy(SDL_Texture* texture, const Rect* source, const Rect& dest, float rotation,
              Color tint, const DrawOptions& options) {
        // A fully transparent draw leaves no command at all, so an invisible sprite that moves
        // causes no damage.
        if (clippedAway || tint.a <= 0) return;
        // The command holds the bare texture pointer and is drawn only in ShowFrame, so a texture
        // that goes before then must be taken out of the recording, as ReleaseSdlTexture does.
        DrawCommand c;
        c.kind = DrawCommand::Kind::Copy;
        c.texture = texture;
        c.r = Channel(tint.r);
        c.g = Channel(tint.g);
        c.b = Channel(tint.b);
        c.a = Channel(tint.a);
        c.blend = options.additive ? DrawCommand::Blend::Add : DrawCommand::Blend::Alpha;
        // The source is rounded to whole texels, while the destination keeps its fractions so that
        // slow movement stays smooth.
        if (source) {
            c.hasSource = true;
            c.source = {static_cast<int>(std::lround(source->x)),
                        static_cast<int>(std::lround(source->y)),
                        static_cast<int>(std::lround(source->width)),
                        static_cast<int>(std::lround(source->height))};
        }
        c.x = dest.x;
        c.y = dest.y;
        c.w = dest.width;
        c.h = dest.height;
        c.rotation = rotation;
        if (options.flipX) c.flip |= SDL_FLIP_HORIZONTAL;
        if (options.flipY) c.flip |= SDL_FLIP_VERTICAL;
        recording.Add(c);
    }

    // Returns the texture when it already has the right size, otherwise replaces it through the
    // reference, leaving null on failure. A new texture has no defined content, so the caller must
    // draw all of it. The access kind of an existing texture is not compared: each member must
    // always be asked for with the same one.
    SDL_Texture* EnsureTexture(SDL_Texture*& texture, int w, int h,
                               int access = SDL_TEXTUREACCESS_TARGET) {
        int tw = 0, th = 0;
        if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0 && tw == w &&
            th == h) {
            return texture;
        }
        if (texture) SDL_DestroyTexture(texture);
        // Only a render target needs the renderer's support for targets. A streaming texture is
        // filled from memory and is made without asking.
        texture = access != SDL_TEXTUREACCESS_TARGET || SDL_RenderTargetSupported(renderer)
                      ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h)
                      : nullptr;
        // These pictures replace what lies beneath them, alpha included, so copying them must not
        // blend.
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture;
    }

    bool BackgroundHolds(const DrawList& list) const {
        const auto& c = list.Commands();
        // The size is compared before std::equal, which would otherwise read past the end of a
        // shorter list.
        return background && !backgroundCommands.empty() && c.size() >= backgroundCommands.size() &&
               std::equal(backgroundCommands.begin(), backgroundCommands.end(), c.begin());
    }

    // Keeps the unchanging start of the frame in the background picture once it has stayed the
    // same for a while; returns how many commands the background stands for.
    size_t UpdateBackground(const DrawList& list, size_t unchanged) {
        constexpr int SteadyFrames = 10;
        // With 40 unchanged commands, the first such frame sets the count to 0 and the next ten
        // raise it to 10, so the picture is made on the eleventh drawn frame. Any other number of
        // unchanged commands starts the count again.
        stablePrefixFrames = unchanged == stablePrefix ? stablePrefixFrames + 1 : 0;
        stablePrefix = unchanged;
        // A picture that still matches is kept even when more commands have become steady since.
        // The extra ones are simply replayed on top of it.
        if (BackgroundHolds(list)) return backgroundCommands.size();
        if (const size_t lit = LitBackgroundHolds(list)) return lit;
        backgroundCommands.clear();
        backgroundPixels.clear();
        const auto& c = list.Commands();
        // The picture must begin with a clear, which fills every pixel of the new texture.
        // Requiring two commands also makes sure that the list is not empty before front() is
        // read.
        if (stablePrefixFrames < SteadyFrames || unchanged < 2 ||
            c.front().kind != DrawCommand::Kind::Clear) {
            return 0;
        }
        if (!EnsureTexture(background, list.Width(), list.Height())) return 0;
        // The caller may be drawing into `frameTexture` or into the window, so its target is
        // remembered and set again at the end.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, background);
        backgroundCommands.assign(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(unchanged));
        // Where the software renderer draws, a background of white copies is kept in memory too,
        // to be lit as one picture during light shows.
        const bool lightable = copies->Enabled() && LitBackground::CanLight(backgroundCommands);
        std::vector<uint32_t> uncleared;
        // The commands are drawn twice, over the opposite clear colour and then over the real one.
        // A pixel that differs between the two lets the clear colour through: a clear red of 40
        // becomes 215 in the first pass. The real pass comes last because its result must stay in
        // `background`.
        if (lightable) uncleared = ReadBack(list, unchanged, true);
        Replay(list, {0, 0, list.Width(), list.Height()}, 0, unchanged);
        if (lightable) {
            backgroundPixels = ReadBack(list, unchanged, false);
            // The clear colour is not lit: lighting the picture is only right where none shows.
            if (backgroundPixels != uncleared) backgroundPixels.clear();
            litMade = false;
        }
        SDL_SetRenderTarget(renderer, previous);
        return unchanged;
    }

    // The pixels of the current target; with `otherClear`, first drawn again from the first
    // `count` commands over the complement of the frame's clear colour.
    std::vector<uint32_t> ReadBack(const DrawList& list, size_t count, bool otherClear) {
        // Must be called while the texture to be read is the render target. With `otherClear`, the
        // replay starts at command 1 so that the list's own clear does not paint over the
        // complement.
        const int w = list.Width(), h = list.Height();
        if (otherClear) {
            const DrawCommand& clear = list.Commands().front();
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(255 - clear.r),
                                   static_cast<uint8_t>(255 - clear.g),
                                   static_cast<uint8_t>(255 - clear.b), 255);
            SDL_RenderClear(renderer);
            Replay(list, {0, 0, w, h}, 1, count);
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        // A failed read gives an empty vector. Its size does not match the frame's, so
        // LitBackgroundHolds then refuses to light the background.
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 w * 4) != 0) {
            pixels.clear();
        }
        return pixels;
    }

    // How many commands at the start of the frame the background lit by one light stands for
    // (0 when it does not), with the picture lit by it made ready in `litBackground`.
    size_t LitBackgroundHolds(const DrawList& list) {
        const int w = list.Width(), h = list.Height();
        // The size test covers both an empty buffer, meaning that the background cannot be lit,
        // and pixels read at another frame size.
        if (!background ||
            backgroundPixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
            return 0;
        UniformLight light;
        const size_t covered = LitBackground::Match(backgroundCommands, list.Commands(), light);
        if (covered == 0) return 0;
        // The pixels are lit again only when the light or the picture has changed. Under a steady
        // light the last result is copied as it is.
        if (!litMade || !(light == litFor) || !litBackground) {
            if (!EnsureTexture(litBackground, w, h, SDL_TEXTUREACCESS_STREAMING)) return 0;
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(litBackground, nullptr, &pixels, &pitch) != 0) return 0;
            // Goes row by row because the locked texture's pitch may be larger than `w` * 4. All
            // rows are written, since a locked texture's old content cannot be relied on.
            for (int y = 0; y < h; ++y) {
                const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
                LitBackground::LightPixels(
                    backgroundPixels.data() + row,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch),
                    static_cast<size_t>(w), light);
            }
            SDL_UnlockTexture(litBackground);
            litFor = light;
            litMade = true;
            work.backgroundLit = true;
        }
        return covered;
    }

    // Tells whether the last frame's pixels are still there to draw changes onto. When no texture
    // can be made, `targetsWork` goes false and stays so, which limits the attempt and its warning
    // to one.
    bool EnsureFrameTexture(int w, int h) {
        if (windowKeepsPixels) return true;
        if (!targetsWork) return false;
        int tw = 0, th = 0;
        if (frameTexture && SDL_QueryTexture(frameTexture, nullptr, nullptr, &tw, &th) == 0 &&
            tw == w && th == h) {
            return true;
        }
        if (frameTexture) SDL_DestroyTexture(frameTexture);
        frameTexture = nullptr;
        if (SDL_RenderTargetSupported(renderer)) {
            frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, w, h);
        }
        if (!frameTexture) {
            // Every changed frame is then drawn whole, straight into the window.
            targetsWork = false;
            Debug::LogWarning(
                "The renderer keeps no frame ({0}): every changed frame is drawn whole",
                SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(frameTexture, SDL_BLENDMODE_NONE);
        // The new texture holds no earlier frame, so drawing only the damage would leave the rest
        // undefined.
        redrawAll = true;
        return true;
    }

    void SetSdlClip(const PixelRect& r) {
        const SDL_Rect c{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer, &c);
    }

    // Draws the recorded commands [begin, end) that reach into `region`, and nothing outside
    // it; with `backdrop` the region is first filled from that picture of the frame.
    void Replay(const DrawList& list, const PixelRect& region, size_t begin = 0,
                size_t end = SIZE_MAX, SDL_Texture* backdrop = nullptr) {
        const PixelRect full{0, 0, list.Width(), list.Height()};
        PixelRect clip = full;
        PixelRect applied = region;
        // The region is set as the clip before anything is drawn, and `applied` remembers what SDL
        // has, so that it is told again only when the clip changes.
        SetSdlClip(applied);
        if (backdrop) {
            const SDL_Rect r{region.x, region.y, region.w, region.h};
            SDL_RenderCopy(renderer, backdrop, &r, &r);
        }
        const auto& commands = list.Commands();
        end = std::min(end, commands.size());
        // Starts at 0 and not at `begin`, because a clip recorded earlier still holds later: a
        // clip set by command 12 and not changed since also cuts command 40, even when the
        // backdrop stands for the first 40.
        for (size_t i = 0; i < end; ++i) {
            const DrawCommand& c = commands[i];
            if (c.kind == DrawCommand::Kind::Clip) {
                clip = c.clipped ? c.clip : full;
                continue;
            }
            if (i < begin || !c.bounds.Overlaps(region)) continue;
            // A clear ignores the recorded clip and covers the whole region. Everything else is
            // cut by both.
            const PixelRect cut =
                c.kind == DrawCommand::Kind::Clear ? region : clip.Intersect(region);
            if (cut.Empty()) continue;
            if (!(cut == applied)) {
                applied = cut;
                SetSdlClip(applied);
            }
            switch (c.kind) {
                case DrawCommand::Kind::Clear: {
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
                    const SDL_Rect r{region.x, region.y, region.w, region.h};
                    // Fills the region's rectangle instead of calling SDL_RenderClear, which
                    // ignores the clip and would wipe the undamaged part of the frame.
                    SDL_RenderFillRect(renderer, &r);
                    break;
                }
                case DrawCommand::Kind::Fill: {
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                    const SDL_FRect r{c.x, c.y, c.w, c.h};
                    SDL_RenderFillRectF(renderer, &r);
                    break;
                }
                case DrawCommand::Kind::Copy:
                    // A lit sprite's two passes are drawn together where that is cheaper.
                    if (i + 1 < end && CopyCache::IsBrighterPass(c, commands[i + 1])) {
                        // The increment uses up the second pass, which would otherwise be drawn
                        // again by the loop. The check against `end` keeps the pair together only
                        // when both passes lie in the range asked for.
                        copies->DrawLit(c, commands[++i]);
                    } else {
                        copies->Draw(c);
                    }
                    break;
                case DrawCommand::Kind::Clip:
                    break;
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }
};

// `previous_` takes the graphics in use before SetCurrent replaces it further down, so that the
// destructor can put it back.
SdlGraphics::SdlGraphics(SDL_Renderer* renderer)
    : impl_(std::make_unique<Impl>()), previous_(Installed()) {
    impl_->renderer = renderer;
    liveTextures = &impl_->textures;
    liveRecording = &impl_->recording;
    liveRedrawAll = &impl_->redrawAll;
    // Until SetFrameArea is called, the frame fills the renderer's whole output.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    impl_->area = {0, 0, w, h};
    SDL_RendererInfo info;
    impl_->windowKeepsPixels =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Only the software renderer scales, turns and tints slowly enough to keep its copies.
    impl_->copies = std::make_unique<CopyCache>(renderer, impl_->windowKeepsPixels);
    liveCopies = impl_->copies.get();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogError("Text drawing is not available: {0}", TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
    SetCurrent(this);
    // Pictures decoded for another graphics (headless sizes) cannot be drawn here.
    AssetStore::Instance().ClearCache();
}

// The order matters: cached pictures go while the live pointers are still set, remaining textures
// are detached and destroyed, and only then are the pointers cleared, so that a later
// ReleaseSdlTexture returns at once. The SDL renderer must still exist during all of this.
SdlGraphics::~SdlGraphics() {
    // Gives back the earlier graphics only if this one is still installed, so that one installed
    // later is not pushed out.
    if (Installed() == this) SetCurrent(previous_);
    AssetStore::Instance().ClearCache();
    for (auto& [key, entry] : impl_->textCache)
        SDL_DestroyTexture(entry.texture);
    // Pictures still held elsewhere stay valid objects but draw nothing from now on.
    for (auto& [native, texture] : impl_->textures) {
        // DrawTextureEx returns early on a null `native`, so a picture that outlives the renderer
        // can still be passed to it.
        texture->native = nullptr;
        SDL_DestroyTexture(static_cast<SDL_Texture*>(native));
    }
    liveTextures = nullptr;
    liveRecording = nullptr;
    liveRedrawAll = nullptr;
    liveCopies = nullptr;
    impl_->copies.reset();
    if (impl_->frameTexture) SDL_DestroyTexture(impl_->frameTexture);
    if (impl_->background) SDL_DestroyTexture(impl_->background);
    if (impl_->litBackground) SDL_DestroyTexture(impl_->litBackground);
    for (auto& [key, font] : impl_->fonts) {
        if (font) TTF_CloseFont(font);
    }
    // Comes after the fonts are closed, since they belong to the library being shut down.
    if (TTF_WasInit()) TTF_Quit();
}

int SdlGraphics::Width() const {
    return impl_->area.w;
}

int SdlGraphics::Height() const {
    return impl_->area.h;
}

// Sizes below 1 become 1, so a minimised window does not give an empty frame. An unchanged area
// returns early, so calling this each frame does not force a redraw. The recording takes the new
// size at the next BeginFrame.
void SdlGraphics::SetFrameArea(int x, int y, int width, int height) {
    const PixelRect area{x, y, std::max(width, 1), std::max(height, 1)};
    if (area == impl_->area) return;
    impl_->area = area;
    impl_->redrawAll = true;
}

void SdlGraphics::RedrawAll() {
    impl_->redrawAll = true;
}

uint64_t SdlGraphics::FramesShown() const {
    return impl_->framesShown;
}

uint64_t SdlGraphics::FramesSkipped() const {
    return impl_->framesSkipped;
}

// Draws what changed since the last shown frame. Returns false, with nothing drawn, when there is
// no change and `always` is not set. On true the caller still has to present. BeginFrame must run
// between two calls, because afterwards `recording` holds the older frame.
bool SdlGraphics::ShowFrame(bool always) {
    Impl& m = *impl_;
    const uint64_t start = SDL_GetPerformanceCounter();
    m.work = {};
    const PixelRect whole{0, 0, m.recording.Width(), m.recording.Height()};
    // Comes before `redrawAll` is read, because making a new frame texture sets that flag.
    const bool kept = m.EnsureFrameTexture(whole.w, whole.h);
    std::vector<PixelRect> damage = DrawList::Damage(m.shown, m.recording);
    // Without kept pixels a partial redraw is impossible, so any change becomes the whole frame.
    if (m.redrawAll || (!kept && !damage.empty())) damage = {whole};
    const size_t unchanged = DrawList::CommonStart(m.shown, m.recording);
    if (damage.empty() && !always) {
        ++m.framesSkipped;
        return false;
    }
    m.copies->Observe(m.recording);
    m.work.commands = m.recording.Commands().size();
    for (const PixelRect& region : damage)
        m.work.damagedPixels += region.Area();
    SDL_Renderer* r = m.renderer;
    const SDL_Rect area{m.area.x, m.area.y, m.area.w, m.area.h};
    auto drawDamage = [&] {
        // Runs before the viewport is set because it may switch to the background's own texture,
        // which is drawn from (0, 0) and not from the frame's place in the window.
        const size_t behind = m.UpdateBackground(m.recording, unchanged);
        if (m.windowKeepsPixels) SDL_RenderSetViewport(r, &area);
        for (const PixelRect& region : damage) {
            // `behind` is above 0 only if the plain or the lit picture matches, so when the plain
            // one does not, it is the lit one.
            SDL_Texture* backdrop = !behind                          ? nullptr
                                    : m.BackgroundHolds(m.recording) ? m.background
                                                                     : m.litBackground;
            m.Replay(m.recording, region, behind, SIZE_MAX, backdrop);
        }
    };
    if (m.windowKeepsPixels) {
        // In a window that keeps its pixels the black bars stay from frame to frame, so they are
        // painted only on a full redraw.
        if (m.redrawAll) {
            // The bars around a frame of another shape than the window are black.
            SDL_RenderSetViewport(r, nullptr);
            SDL_RenderSetClipRect(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        drawDamage();
        SDL_RenderSetViewport(r, nullptr);
    } else {
        if (kept) {
            // Outside the damage the texture still holds the last frame, which completes the
            // picture when it is copied to the window below.
            SDL_SetRenderTarget(r, m.frameTexture);
            drawDamage();
            SDL_SetRenderTarget(r, nullptr);
        }
        // The window's pixels are not kept between presents: all of it is drawn each time.
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (kept) {
            SDL_RenderCopy(r, m.frameTexture, nullptr, &area);
        } else {
            SDL_RenderSetViewport(r, &area);
            m.Replay(m.recording, whole);
            SDL_RenderSetViewport(r, nullptr);
        }
    }
    // What was drawn becomes the frame to compare with, and the old list is reused for the next
    // recording.
    std::swap(m.shown, m.recording);
    m.redrawAll = false;
    ++m.framesShown;
    // Timed with what was asked of the renderer drawn (presenting would draw it anyway).
    SDL_RenderFlush(r);
    m.work.copies = m.copies->FrameWork();
    // Counter ticks to milliseconds: 50,000 ticks at 10,000,000 per second are 5 ms.
    m.work.drawMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
}

const SdlGraphics::FrameWork& SdlGraphics::LastFrameWork() const {
    return impl_->work;
}

void SdlGraphics::DrawTexture(const Texture& texture, const Rect* source, const Rect& dest,
                              float rotation, Color tint) {
    DrawTextureEx(texture, source, dest, rotation, tint, {});
}

void SdlGraphics::DrawTextureEx(const Texture& texture, const Rect* source, const Rect& dest,
                                float rotation, Color tint, const DrawOptions& options) {
    if (!texture.native) return;
    impl_->Copy(static_cast<SDL_Texture*>(texture.native), source, dest, rotation, tint, options);
}

// Replay blends the colour by its alpha, unlike Clear, which overwrites.
void SdlGraphics::FillRect(const Rect& rect, Color color) {
    if (impl_->clippedAway || color.a <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.r = Channel(color.r);
    c.g = Channel(color.g);
    c.b = Channel(color.b);
    c.a = Channel(color.a);
    c.x = rect.x;
    c.y = rect.y;
    c.w = rect.width;
    c.h = rect.height;
    impl_->recording.Add(c);
}

void SdlGraphics::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    if (utf8.empty() || impl_->clippedAway || style.size <= 0) return;
    const bool outlined = style.outline.a > 0 && style.outlineWidth > 0;
    // An outline that is asked for is at least one pixel wide: a width of 0.3 would round to 0 and
    // vanish.
    const int ring = outlined ? std::max(1, static_cast<int>(std::lround(style.outlineWidth))) : 0;
    TextTexture* text = impl_->Render(utf8, style, style.wrap ? box.width : 0, ring);
    if (!text) return;
    // The cached picture is stretched instead of rendered at a new size, so animating the scale
    // adds no cache entries. A scale of 0 or below counts as 1.
    const float k = style.scale > 0 ? style.scale : 1;
    const float blockWidth = static_cast<float>(text->width - 2 * text->ring) * k;
    const float blockHeight = static_cast<float>(text->height - 2 * text->pad - 2 * text->ring) * k;
    const Vector2 offset =
        AlignWithin(style.align, {box.width, box.height}, {blockWidth, blockHeight});
    float x = box.x + offset.x, y = box.y + offset.y;
    // Whole pixels keep the glyphs sharp.
    x = std::round(x) - static_cast<float>(text->ring) * k;
    y = std::round(y) - static_cast<float>(text->pad + text->ring) * k;
    const Rect dest{x, y, static_cast<float>(text->width) * k,
                    static_cast<float>(text->height) * k};
    // An outlined text has its colours in the picture.
    impl_->Copy(text->texture, nullptr, dest, 0, outlined ? Color::White() : style.color, {});
}

Vector2 SdlGraphics::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    // With wrapping off the width has no effect, so it is set to 0 and all such calls share one
    // cache entry.
    if (!style.wrap) maxWidth = 0;
    std::string key = Impl::Key(utf8, style, maxWidth);
    if (auto it = impl_->measureCache.find(key); it != impl_->measureCache.end()) return it->second;
    const int cjkFace = Impl::CjkFaceFor(textlayout::DecodeUtf8(utf8));
    auto lines = impl_->Layout(utf8, style, maxWidth, cjkFace);
    float width = 0;
    for (auto& l : lines)
        width = std::max(width, l.width);
    // Three lines of size 20 measure 60. The pads, the outline and `style.scale` are not part of
    // the result.
    Vector2 size{width, style.size * static_cast<float>(lines.size())};
    // Sizes are cheap to work out again, so the whole cache is emptied at once instead of tracking
    // use. This happens before the store, so the new size stays.
    if (impl_->measureCache.size() > 4096) impl_->measureCache.clear();
    impl_->measureCache[key] = size;
    return size;
}

void SdlGraphics::PushClip(const Rect& rect) {
    SDL_Rect r{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
               static_cast<int>(std::ceil(rect.x + rect.width) - std::floor(rect.x)),
               static_cast<int>(std::ceil(rect.y + rect.height) - std::floor(rect.y))};
    if (!impl_->clips.empty()) {
        SDL_Rect cut;
        // Without an overlap an empty rectangle is still pushed, so that the matching PopClip
        // removes this one and not its parent.
        if (!SDL_IntersectRect(&impl_->clips.back(), &r, &cut)) cut = {r.x, r.y, 0, 0};
        r = cut;
    }
    impl_->clips.push_back(r);
    impl_->ApplyClip();
}

void SdlGraphics::PopClip() {
    if (impl_->clips.empty()) {
        Debug::LogError("Graphics.PopClip without a clip rectangle");
        return;
    }
    impl_->clips.pop_back();
    impl_->ApplyClip();
}

std::shared_ptr<Texture> SdlGraphics::CreateTexture(int width, int height,
                                                    const std::vector<uint8_t>& rgba) {
    // SDL_UpdateTexture reads `width` * 4 bytes for each row, so a buffer that is too short must
    // be turned away before it.
    if (!EnoughPixels(width, height, rgba.size())) return nullptr;
    SDL_Texture* sdl = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, width, height);
    if (!sdl || SDL_UpdateTexture(sdl, nullptr, rgba.data(), width * 4) != 0) {
        Debug::LogError("CreateTexture {0}x{1} failed: {2}", width, height, SDL_GetError());
        if (sdl) SDL_DestroyTexture(sdl);
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return WrapTexture(sdl, width, height);
}

namespace {

// The pixels of PNG bytes (the caller frees them), or nullptr with an error line.
SDL_Surface* ReadPng(const std::string& path, const std::string& bytes) {
    // SDL reads straight from `bytes` without copying, so the string must live until decoding is
    // done. The 1 in the load call hands `rw` over to be closed, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!surface) {
        Debug::LogError("Picture \"{0}\" could not be decoded: {1}", path, IMG_GetError());
    }
    return surface;
}

}  // namespace

std::shared_ptr<Texture> SdlGraphics::DecodePng(const std::string& path, const std::string& bytes) {
    SDL_Surface* surface = ReadPng(path, bytes);
    if (!surface) return nullptr;
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(impl_->renderer, surface);
    // The size is read before the surface is freed.
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!sdl) {
        Debug::LogError("Picture \"{0}\" could not be made a texture: {1}", path, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return WrapTexture(sdl, w, h);
}

// Takes the current frame size and drops clips left over from the last frame, so a missing PopClip
// does not carry over.
void SdlGraphics::BeginFrame(Color background) {
    impl_->recording.Reset(Width(), Height());
    impl_->clips.clear();
    impl_->ApplyClip();
    Clear(background);
}

// The colour's alpha is not used: Replay fills with full opacity.
void SdlGraphics::Clear(Color color) {
    impl_->recording.AddClear(Channel(color.r), Channel(color.g), Channel(color.b));
}

void SdlGraphics::EndFrame() {
    ++impl_->frame;
    impl_->copies->EndFrame();
    if (impl_->textCache.size() <= TextCacheSoftLimit) return;
    for (auto it = impl_->textCache.begin(); it != impl_->textCache.end();) {
        // A text last drawn in frame 1000 goes when the counter reaches 1121, provided the cache
        // is above its limit.
        if (impl_->frame - it->second.lastUsed > TextTextureIdleFrames) {
            impl_->redrawAll = true;  // a new text may take the address
            // The kept copies must drop the texture before it is destroyed, as they are looked up
            // by its address.
            impl_->copies->Forget(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = impl_->textCache.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlGraphics::SaveScreenshot(const std::string& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        Debug::LogError("Screenshot {0} failed: {1}", file, SDL_GetError());
        return false;
    }
    // Reads the current render target over the whole output, bars included. Take the shot after
    // ShowFrame and before presenting, since the window's pixels are not guaranteed afterwards.
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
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

size_t SdlGraphics::CachedTextCount() const {
    return impl_->textCache.size();
}

// The full redraw makes the next frame come entirely from the chosen way of drawing, without parts
// left from the other. The setting also decides whether backgrounds made from now on can be lit.
void SdlGraphics::KeepDrawnCopies(bool keep) {
    impl_->copies->SetEnabled(keep);
    impl_->redrawAll = true;
}

size_t SdlGraphics::KeptCopyCount() const {
    return impl_->copies->Count();
}
