#include "engine/render/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlFontSet.h"
#include "engine/render/SdlFramePainter.h"
#include "engine/render/SdlPng.h"
#include "engine/render/SdlTextCache.h"

namespace {

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// A place that the renderer's truncation of (whole offset + place) takes to the same pixel as
// it takes `v` to, for any whole offset: `v` itself when whole, else the middle of its pixel.
float SamePixelPlace(float v) {
    const float whole = std::floor(v);
    return whole == v ? v : whole + 0.5f;
}

// Every SDL texture handed out, so that textures outliving the renderer let go of it in time.
std::unordered_map<void*, Texture*>* liveTextures = nullptr;
// The painter of the frames: a texture that goes must not be drawn, and a new texture may take
// its address.
SdlFramePainter* livePainter = nullptr;

void ReleaseSdlTexture(void* native) {
    if (!liveTextures) return;  // the renderer went first and freed it already
    liveTextures->erase(native);
    if (livePainter) livePainter->Forget(native);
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

// A turn to the nearest step that moves the picture's corners by a quarter of a pixel: a finer
// turn does not show, and a sprite that sways slowly is then drawn again only when it does.
float VisibleTurn(const DrawCommand& c) {
    constexpr float MostCornerMove = 0.25f;
    const float radius = 0.5f * std::hypot(c.w, c.h);
    // Quarter turns stay exact: the renderer draws those without filtering.
    if (radius <= MostCornerMove || std::fmod(c.rotation, 90.f) == 0) return c.rotation;
    const float step = MostCornerMove / radius * (180 / std::numbers::pi_v<float>);
    return std::round(c.rotation / step) * step;
}

}  // namespace

// What SdlGraphics holds: the recording front (clip rectangles and the commands they make),
// the fonts and texts, and the painter that draws recorded frames.
struct SdlGraphics::Impl {
    SDL_Renderer* renderer;
    std::unordered_map<void*, Texture*> textures;
    std::unique_ptr<SdlFontSet> fonts;
    std::unique_ptr<SdlTextCache> texts;
    std::unique_ptr<SdlFramePainter> painter;
    std::vector<SDL_Rect> clips;
    bool clippedAway = false;  // the innermost clip is empty

    void ApplyClip() {
        clippedAway = false;
        DrawList& recording = painter->Recording();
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
        if (clippedAway || tint.a <= 0) return;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Copy;
        c.texture = texture;
        c.r = Channel(tint.r);
        c.g = Channel(tint.g);
        c.b = Channel(tint.b);
        c.a = Channel(tint.a);
        c.blend = options.additive ? DrawCommand::Blend::Add : DrawCommand::Blend::Alpha;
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
        if (rotation != 0 && painter->DrawsWholePixels()) c.rotation = VisibleTurn(c);
        if (c.rotation == 0 && painter->DrawsWholePixels()) {
            // Recorded as it will be drawn, so a sprite that moved less than a pixel (a board
            // sliding slowly) changes nothing on screen and is not drawn again.
            c.x = SamePixelPlace(c.x);
            c.y = SamePixelPlace(c.y);
            c.w = std::trunc(c.w);
            c.h = std::trunc(c.h);
        }
        painter->Recording().Add(c);
    }
};

SdlGraphics::SdlGraphics(SDL_Renderer* renderer)
    : impl_(std::make_unique<Impl>()), previous_(Installed()) {
    impl_->renderer = renderer;
    liveTextures = &impl_->textures;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    impl_->painter = std::make_unique<SdlFramePainter>(renderer, w, h);
    livePainter = impl_->painter.get();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogError("Text drawing is not available: {0}", TTF_GetError());
    }
    impl_->fonts = std::make_unique<SdlFontSet>();
    impl_->texts = std::make_unique<SdlTextCache>(renderer, *impl_->fonts);
    IMG_Init(IMG_INIT_PNG);
    SetCurrent(this);
    // Pictures decoded for another graphics (headless sizes) cannot be drawn here.
    AssetStore::Instance().ClearCache();
}

SdlGraphics::~SdlGraphics() {
    if (Installed() == this) SetCurrent(previous_);
    AssetStore::Instance().ClearCache();
    impl_->texts.reset();
    // Pictures still held elsewhere stay valid objects but draw nothing from now on.
    for (auto& [native, texture] : impl_->textures) {
        texture->native = nullptr;
        SDL_DestroyTexture(static_cast<SDL_Texture*>(native));
    }
    liveTextures = nullptr;
    livePainter = nullptr;
    impl_->painter.reset();
    impl_->fonts.reset();
    if (TTF_WasInit()) TTF_Quit();
}

int SdlGraphics::Width() const {
    return impl_->painter->Area().w;
}

int SdlGraphics::Height() const {
    return impl_->painter->Area().h;
}

void SdlGraphics::SetFrameArea(int x, int y, int width, int height) {
    impl_->painter->SetArea({x, y, std::max(width, 1), std::max(height, 1)});
}

bool SdlGraphics::FrameDrawsAnything() const {
    const auto& commands = impl_->painter->Recording().Commands();
    return std::any_of(commands.begin(), commands.end(), [](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Copy || c.kind == DrawCommand::Kind::Fill;
    });
}

void SdlGraphics::RedrawAll() {
    impl_->painter->RedrawAll();
}

uint64_t SdlGraphics::FramesShown() const {
    return impl_->painter->FramesShown();
}

uint64_t SdlGraphics::FramesSkipped() const {
    return impl_->painter->FramesSkipped();
}

bool SdlGraphics::ShowFrame(bool always) {
    return impl_->painter->Show(always);
}

const SdlGraphics::FrameWork& SdlGraphics::LastFrameWork() const {
    return impl_->painter->LastWork();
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
    impl_->painter->Recording().Add(c);
}

void SdlGraphics::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    if (utf8.empty() || impl_->clippedAway || style.size <= 0) return;
    const bool outlined = style.outline.a > 0 && style.outlineWidth > 0;
    const int ring = outlined ? std::max(1, static_cast<int>(std::lround(style.outlineWidth))) : 0;
    const TextTexture* text = impl_->texts->Render(utf8, style, style.wrap ? box.width : 0, ring);
    if (!text) return;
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
    return impl_->texts->Measure(utf8, style, style.wrap ? maxWidth : 0);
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

std::shared_ptr<Texture> SdlGraphics::DecodePng(const std::string& path, const std::string& bytes) {
    SDL_Surface* surface = SdlPng::Read(path, bytes);
    if (!surface) return nullptr;
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(impl_->renderer, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!sdl) {
        Debug::LogError("Picture \"{0}\" could not be made a texture: {1}", path, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return WrapTexture(sdl, w, h);
}

void SdlGraphics::BeginFrame(Color background) {
    impl_->painter->Recording().Reset(Width(), Height());
    impl_->clips.clear();
    impl_->ApplyClip();
    Clear(background);
}

void SdlGraphics::Clear(Color color) {
    impl_->painter->Recording().AddClear(Channel(color.r), Channel(color.g), Channel(color.b));
}

void SdlGraphics::EndFrame() {
    impl_->painter->EndFrame();
    SdlFramePainter& painter = *impl_->painter;
    impl_->texts->EndFrame([&painter](SDL_Texture* texture) { painter.Forget(texture); });
}

bool SdlGraphics::SaveScreenshot(const std::string& file) {
    return SdlPng::SaveScreenshot(impl_->renderer, file);
}

size_t SdlGraphics::CachedTextCount() const {
    return impl_->texts->Count();
}

void SdlGraphics::KeepDrawnCopies(bool keep) {
    impl_->painter->KeepDrawnCopies(keep);
}

size_t SdlGraphics::KeptCopyCount() const {
    return impl_->painter->KeptCopyCount();
}
