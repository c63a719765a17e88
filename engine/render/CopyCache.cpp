#include "engine/render/CopyCache.h"

#include "engine/render/TurnedBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// A kept picture not drawn for this many drawn frames goes.
constexpr uint64_t IdleFrames = 300;
// Beyond this many bytes of kept pictures the longest unused go first.
constexpr size_t BudgetBytes = size_t{24} << 20;
// Larger pictures are drawn as they come: one would take too much of the budget.
constexpr int LargestSide = 2048;

bool IsWhite(const DrawCommand& c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// The whole pixels the renderer itself makes of a destination: it truncates.
int Whole(float v) {
    return static_cast<int>(v);
}

// Adds the milliseconds it lives to `ms`. What the renderer was asked before is drawn first, so
// it is not counted (the renderer would draw it before its next change of target anyway).
class Timed {
public:
    Timed(SDL_Renderer* renderer, double& ms) : ms_(ms) {
        SDL_RenderFlush(renderer);
        start_ = SDL_GetPerformanceCounter();
    }
    ~Timed() {
        ms_ += static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    double& ms_;
    uint64_t start_ = 0;
};

}  // namespace

size_t CopyCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<uint64_t>(k.sx) << 32 | static_cast<uint32_t>(k.sy));
    mix(static_cast<uint64_t>(k.sw) << 32 | static_cast<uint32_t>(k.sh));
    mix(static_cast<uint64_t>(k.w) << 32 | static_cast<uint32_t>(k.h));
    uint32_t rotation = 0;
    static_assert(sizeof rotation == sizeof k.rotation);
    std::memcpy(&rotation, &k.rotation, sizeof rotation);
    mix(rotation);
    mix(static_cast<uint64_t>(k.flip) << 32 | static_cast<uint64_t>(k.r) << 24 |
        static_cast<uint64_t>(k.g) << 16 | static_cast<uint64_t>(k.b) << 8 | k.a);
    return h;
}

namespace {

CopyCache::Key KeyOf(const DrawCommand& c, bool withTint) {
    CopyCache::Key k;
    k.texture = c.texture;
    if (c.hasSource) {
        k.sx = c.source.x;
        k.sy = c.source.y;
        k.sw = c.source.w;
        k.sh = c.source.h;
    }
    k.w = Whole(c.w);
    k.h = Whole(c.h);
    k.rotation = c.rotation;
    k.flip = c.flip;
    if (withTint) {
        k.r = c.r;
        k.g = c.g;
        k.b = c.b;
        k.a = c.a;
    }
    return k;
}

// The picture of a turned copy before it turns, untinted.
CopyCache::Key UprightOf(const DrawCommand& c) {
    CopyCache::Key k = KeyOf(c, false);
    k.rotation = 0;
    return k;
}

// True when the renderer would copy the picture pixel for pixel (nothing to keep but a tint).
bool OneToOne(const DrawCommand& c) {
    if (c.rotation != 0 || c.flip != 0) return false;
    int w = c.source.w, h = c.source.h;
    if (!c.hasSource) {
        auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(c.texture));
        if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return true;
    }
    return w == Whole(c.w) && h == Whole(c.h);
}

}  // namespace

CopyCache::CopyCache(SDL_Renderer* renderer, bool enabled)
    : renderer_(renderer), enabled_(enabled) {}

CopyCache::~CopyCache() {
    for (auto& [key, entry] : entries_)
        SDL_DestroyTexture(entry.texture);
}

void CopyCache::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    DropWhere([](const Key&, uint64_t) { return true; });
    trials_.clear();
    seen_.clear();
    seenBefore_.clear();
}

bool CopyCache::Holds(const std::vector<size_t>& seen, const Key& key) {
    return std::binary_search(seen.begin(), seen.end(), KeyHash()(key));
}

void CopyCache::Observe(const DrawList& frame) {
    if (!enabled_) return;
    std::swap(seen_, seenBefore_);
    seen_.clear();
    auto note = [this](const Key& key) {
        seen_.push_back(KeyHash()(key));
        // A picture still in the frame stays kept, drawn again or not.
        if (auto it = entries_.find(key); it != entries_.end()) it->second.lastUsed = frame_;
    };
    for (const DrawCommand& c : frame.Commands()) {
        if (c.kind != DrawCommand::Kind::Copy) continue;
        note(KeyOf(c, true));
        if (!IsWhite(c)) note(KeyOf(c, false));
        // The picture before its tint and turn, which kept copies are made from.
        const Key upright = UprightOf(c);
        seen_.push_back(KeyHash()(upright));
        if (auto it = uprights_.find(upright); it != uprights_.end()) it->second.lastUsed = frame_;
    }
    std::sort(seen_.begin(), seen_.end());
    seen_.erase(std::unique(seen_.begin(), seen_.end()), seen_.end());
    for (const Key& key : trials_) {
        auto it = entries_.find(key);
        if (it != entries_.end() && !Holds(seen_, key)) Drop(it);
    }
    trials_.clear();
}

const CopyCache::Entry* CopyCache::Find(const DrawCommand& c, bool& tinted) {
    const bool oneToOne = OneToOne(c);
    if (oneToOne && IsWhite(c)) return nullptr;
    // The tint kept too when it holds, so the copy is a plain one.
    const Key full = KeyOf(c, true);
    tinted = true;
    if (auto it = entries_.find(full); it != entries_.end()) return &it->second;
    if (Holds(seenBefore_, full)) return Make(full, c);
    // A new tint of a picture whose drawn size holds (a light show's next colour) is kept at
    // once, on trial: unless the next frame draws it the same way it goes, so a tint that
    // changes every frame keeps nothing.
    if (c.rotation == 0 && uprights_.contains(UprightOf(c))) {
        if (const Entry* e = Make(full, c)) {
            trials_.push_back(full);
            return e;
        }
    }
    if (oneToOne) return nullptr;
    // A tint that changes from frame to frame is applied as the kept picture is copied.
    const Key plain = KeyOf(c, false);
    tinted = false;
    if (auto it = entries_.find(plain); it != entries_.end()) return &it->second;
    if (Holds(seenBefore_, plain)) return Make(plain, c);
    return nullptr;
}

const CopyCache::Entry* CopyCache::Make(const Key& key, const DrawCommand& c) {
    const int w = key.w, h = key.h;
    if (w <= 0 || h <= 0) return nullptr;
    const Timed timed(renderer_, work_.makeMs);
    ++work_.made;
    Entry e;
    e.w = w;
    e.h = h;
    if (key.rotation != 0) {
        // Room for the turned picture around its centre, and a little for the filtering.
        const double radians = key.rotation * std::numbers::pi / 180;
        const double cs = std::fabs(std::cos(radians)), sn = std::fabs(std::sin(radians));
        e.w = static_cast<int>(std::ceil(w * cs + h * sn)) + 4;
        e.h = static_cast<int>(std::ceil(w * sn + h * cs)) + 4;
        e.ox = (e.w - w) / 2;
        e.oy = (e.h - h) / 2;
    }
    if (e.w > LargestSide || e.h > LargestSide) return nullptr;
    if (key.rotation == 0) {
        // Scaled and tinted in memory, as the renderer would: drawing into a texture of its own
        // costs it some 0.3 ms a picture, which a light step asks of every sprite at once.
        const Upright* upright = KeptUpright(c, UprightOf(c));
        if (!upright) return nullptr;
        std::vector<uint32_t> tinted;
        const bool white = key.r == 255 && key.g == 255 && key.b == 255 && key.a == 255;
        if (!white) TintPicture({upright->pixels.data(), w, h}, key.r, key.g, key.b, key.a, tinted);
        e.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!e.texture) return nullptr;
        if (SDL_UpdateTexture(e.texture, nullptr, white ? upright->pixels.data() : tinted.data(),
                              w * 4) != 0) {
            SDL_DestroyTexture(e.texture);
            return nullptr;
        }
    } else {
        // A sprite that stands turned: turned once the renderer's own way.
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      e.w, e.h);
        if (!e.texture) return nullptr;
        if (!RenderInto(e.texture, key, c, e.ox, e.oy, nullptr)) {
            SDL_DestroyTexture(e.texture);
            return nullptr;
        }
    }
    e.lastUsed = frame_;
    bytes_ += static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4;
    return &entries_.emplace(key, e).first->second;
}

bool CopyCache::RenderInto(SDL_Texture* texture, const Key& key, const DrawCommand& c, int ox,
                           int oy, std::vector<uint32_t>* readBack) {
    // Drawn exactly as the renderer would draw it on screen, into clear pixels: the picture and
    // its alpha as they come out, ready to be blended where the copy goes.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    auto* source = static_cast<SDL_Texture*>(const_cast<void*>(c.texture));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, key.r, key.g, key.b);
    SDL_SetTextureAlphaMod(source, key.a);
    const SDL_Rect part{key.sx, key.sy, key.sw, key.sh};
    const SDL_FRect dest{static_cast<float>(ox), static_cast<float>(oy), c.w, c.h};
    const SDL_Rect* from = c.hasSource ? &part : nullptr;
    if (key.rotation == 0 && key.flip == 0) {
        SDL_RenderCopyF(renderer_, source, from, &dest);
    } else {
        SDL_RenderCopyExF(renderer_, source, from, &dest, key.rotation, nullptr,
                          static_cast<SDL_RendererFlip>(key.flip));
    }
    bool ok = true;
    if (readBack) {
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, readBack->data(),
                                  key.w * 4) == 0;
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    return ok;
}

bool CopyCache::IsBrighterPass(const DrawCommand& c, const DrawCommand& n) {
    return c.kind == DrawCommand::Kind::Copy && n.kind == DrawCommand::Kind::Copy &&
           c.blend == DrawCommand::Blend::Alpha && n.blend == DrawCommand::Blend::Add &&
           n.texture == c.texture && n.hasSource == c.hasSource && n.source == c.source &&
           n.x == c.x && n.y == c.y && n.w == c.w && n.h == c.h && n.rotation == c.rotation &&
           n.flip == c.flip && n.a == c.a;
}

void CopyCache::DrawLit(const DrawCommand& c, const DrawCommand& brighter) {
    bool tinted = false;
    const bool turned =
        enabled_ && c.rotation != 0 && !Find(c, tinted) && DrawTurnedCopy(c, &brighter);
    if (turned) return;
    Draw(c);
    Draw(brighter);
}

bool CopyCache::DrawTurnedCopy(const DrawCommand& c, const DrawCommand* brighter) {
    // SDL turns by quarter turns exactly and quickly: that stays its own.
    if (SDL_GetRenderTarget(renderer_) != nullptr || std::fmod(c.rotation, 90.f) == 0) return false;
    const Timed timed(renderer_, work_.turnMs);
    const Key key = UprightOf(c);
    if (key.w < 2 || key.h < 2 || key.w > LargestSide || key.h > LargestSide) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0xff0000 ||
        surface->format->Gmask != 0xff00 || surface->format->Bmask != 0xff) {
        return false;
    }
    // While its size changes (a particle shrinking, rays popping in), the picture itself is
    // scaled as it turns.
    const Upright* upright = KeptUpright(c, key);
    const bool scaled = !upright;
    if (scaled) upright = SourceOf(c);
    if (!upright) return false;

    // Whatever was asked of the renderer before goes first.
    SDL_RenderFlush(renderer_);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_Rect region = viewport;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        clip.x += viewport.x;
        clip.y += viewport.y;
        if (!SDL_IntersectRect(&region, &clip, &region)) return true;
    }
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&region, &whole, &region)) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    TurnedTarget target;
    target.pixels = static_cast<uint32_t*>(surface->pixels);
    target.pitch = surface->pitch / 4;
    target.clipX = region.x;
    target.clipY = region.y;
    target.clipW = region.w;
    target.clipH = region.h;
    TurnedCopy turn;
    // The corner as the renderer rounds it, and the centre of the size asked for.
    turn.x = static_cast<float>(Whole(static_cast<float>(viewport.x) + c.x));
    turn.y = static_cast<float>(Whole(static_cast<float>(viewport.y) + c.y));
    turn.centreX = turn.x + c.w / 2;
    turn.centreY = turn.y + c.h / 2;
    turn.degrees = c.rotation;
    if (scaled) {
        turn.width = static_cast<float>(key.w);
        turn.height = static_cast<float>(key.h);
        turn.flipX = (key.flip & SDL_FLIP_HORIZONTAL) != 0;
        turn.flipY = (key.flip & SDL_FLIP_VERTICAL) != 0;
    }
    turn.r = c.r;
    turn.g = c.g;
    turn.b = c.b;
    turn.a = c.a;
    turn.add = c.blend == DrawCommand::Blend::Add;
    if (brighter) {
        turn.brighter = true;
        turn.brightR = brighter->r;
        turn.brightG = brighter->g;
        turn.brightB = brighter->b;
    }
    DrawTurned({upright->pixels.data(), upright->w, upright->h}, target, turn);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    ++work_.turned;
    return true;
}

const CopyCache::Upright* CopyCache::KeptUpright(const DrawCommand& c, const Key& key) {
    if (auto it = uprights_.find(key); it != uprights_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (!Holds(seenBefore_, key)) return nullptr;
    // Scaled and mirrored the renderer's own way.
    Upright made;
    made.w = key.w;
    made.h = key.h;
    made.lastUsed = frame_;
    made.pixels.resize(static_cast<size_t>(key.w) * static_cast<size_t>(key.h));
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    const bool ok = scratch && RenderInto(scratch, key, c, 0, 0, &made.pixels);
    if (scratch) SDL_DestroyTexture(scratch);
    if (!ok) return nullptr;
    bytes_ += made.pixels.size() * 4;
    return &(uprights_[key] = std::move(made));
}

const CopyCache::Upright* CopyCache::SourceOf(const DrawCommand& c) {
    Key key = KeyOf(c, false);
    key.rotation = 0;
    key.flip = 0;
    int w = c.source.w, h = c.source.h;
    if (!c.hasSource) {
        auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(c.texture));
        if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return nullptr;
    }
    if (w <= 0 || h <= 0 || w > LargestSide || h > LargestSide) return nullptr;
    key.w = w;
    key.h = h;
    if (auto it = uprights_.find(key); it != uprights_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    Upright made;
    made.w = w;
    made.h = h;
    made.lastUsed = frame_;
    made.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    DrawCommand whole = c;
    whole.w = static_cast<float>(w);
    whole.h = static_cast<float>(h);
    whole.rotation = 0;
    whole.flip = 0;
    SDL_Texture* scratch =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    const bool ok = scratch && RenderInto(scratch, key, whole, 0, 0, &made.pixels);
    if (scratch) SDL_DestroyTexture(scratch);
    if (!ok) return nullptr;
    bytes_ += made.pixels.size() * 4;
    return &(uprights_[key] = std::move(made));
}

void CopyCache::Draw(const DrawCommand& c) {
    bool tinted = false;
    const Entry* e = enabled_ ? Find(c, tinted) : nullptr;
    if (!e) {
        if (!enabled_ || c.rotation == 0 || !DrawTurnedCopy(c)) DrawDirect(c);
        return;
    }
    const_cast<Entry*>(e)->lastUsed = frame_;
    if (tinted || IsWhite(c)) {
        ++work_.plain;
    } else {
        ++work_.tinted;
    }
    SDL_SetTextureBlendMode(
        e->texture, c.blend == DrawCommand::Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(e->texture, tinted ? 255 : c.r, tinted ? 255 : c.g, tinted ? 255 : c.b);
    SDL_SetTextureAlphaMod(e->texture, tinted ? 255 : c.a);
    // The corner where the renderer would have put the copy, in whole pixels as it rounds them.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    const int x = Whole(static_cast<float>(viewport.x) + c.x) - viewport.x - e->ox;
    const int y = Whole(static_cast<float>(viewport.y) + c.y) - viewport.y - e->oy;
    const SDL_FRect dest{static_cast<float>(x), static_cast<float>(y), static_cast<float>(e->w),
                         static_cast<float>(e->h)};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dest);
}

void CopyCache::DrawDirect(const DrawCommand& c) {
    if (!IsWhite(c) || !OneToOne(c)) ++work_.direct;
    auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(c.texture));
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(
        texture, c.blend == DrawCommand::Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const SDL_Rect src{c.source.x, c.source.y, c.source.w, c.source.h};
    const SDL_FRect dst{c.x, c.y, c.w, c.h};
    if (c.rotation == 0 && c.flip == 0) {
        SDL_RenderCopyF(renderer_, texture, c.hasSource ? &src : nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, texture, c.hasSource ? &src : nullptr, &dst, c.rotation,
                          nullptr, static_cast<SDL_RendererFlip>(c.flip));
    }
}

void CopyCache::Drop(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
    bytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
    SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
}

void CopyCache::DropUpright(std::unordered_map<Key, Upright, KeyHash>::iterator it) {
    bytes_ -= it->second.pixels.size() * 4;
    uprights_.erase(it);
}

template <typename Goes>
void CopyCache::DropWhere(Goes goes) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        if (goes(it->first, it->second.lastUsed)) Drop(it);
        it = next;
    }
    for (auto it = uprights_.begin(); it != uprights_.end();) {
        const auto next = std::next(it);
        if (goes(it->first, it->second.lastUsed)) DropUpright(it);
        it = next;
    }
}

void CopyCache::Forget(const void* texture) {
    DropWhere([texture](const Key& key, uint64_t) { return key.texture == texture; });
    // A new texture may take the address: what was seen of the old one says nothing of it (the
    // hashes do not tell whose they are, so all of it goes).
    seen_.clear();
    seenBefore_.clear();
}

void CopyCache::EndFrame() {
    ++frame_;
    work_ = {};
    // Pictures idle for long are looked for now and then, not after every frame.
    constexpr uint64_t IdleCheckFrames = 16;
    if (frame_ % IdleCheckFrames == 0) {
        DropWhere([this](const Key&, uint64_t lastUsed) { return frame_ - lastUsed > IdleFrames; });
    }
    if (bytes_ <= BudgetBytes) return;
    struct Aged {
        uint64_t used;
        Key key;
        bool upright;
    };
    std::vector<Aged> byAge;
    byAge.reserve(entries_.size() + uprights_.size());
    for (const auto& [key, entry] : entries_)
        byAge.push_back({entry.lastUsed, key, false});
    for (const auto& [key, upright] : uprights_)
        byAge.push_back({upright.lastUsed, key, true});
    std::sort(byAge.begin(), byAge.end(),
              [](const Aged& a, const Aged& b) { return a.used < b.used; });
    for (const Aged& old : byAge) {
        if (bytes_ <= BudgetBytes) break;
        if (old.upright) {
            DropUpright(uprights_.find(old.key));
        } else {
            Drop(entries_.find(old.key));
        }
    }
}
