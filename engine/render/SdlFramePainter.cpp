#include "engine/render/SdlFramePainter.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"

SdlFramePainter::SdlFramePainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), area_{0, 0, width, height} {
    SDL_RendererInfo info;
    windowKeepsPixels_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Only the software renderer scales, turns and tints slowly enough to keep its copies.
    copies_ = std::make_unique<CopyCache>(renderer, windowKeepsPixels_);
}

SdlFramePainter::~SdlFramePainter() {
    copies_.reset();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    if (background_) SDL_DestroyTexture(background_);
    if (litBackground_) SDL_DestroyTexture(litBackground_);
}

void SdlFramePainter::SetArea(const PixelRect& area) {
    if (area == area_) return;
    area_ = area;
    redrawAll_ = true;
}

void SdlFramePainter::Forget(const void* texture) {
    recording_.Forget(texture);
    copies_->Forget(texture);
    redrawAll_ = true;
}

void SdlFramePainter::EndFrame() {
    copies_->EndFrame();
}

void SdlFramePainter::KeepDrawnCopies(bool keep) {
    copies_->SetEnabled(keep);
    redrawAll_ = true;
}

bool SdlFramePainter::Show(bool always) {
    const uint64_t start = SDL_GetPerformanceCounter();
    work_ = {};
    const PixelRect whole{0, 0, recording_.Width(), recording_.Height()};
    const bool kept = EnsureFrameTexture(whole.w, whole.h);
    std::vector<PixelRect> damage = DrawList::Damage(shown_, recording_);
    if (redrawAll_ || (!kept && !damage.empty())) damage = {whole};
    const size_t unchanged = DrawList::CommonStart(shown_, recording_);
    if (damage.empty() && !always) {
        ++framesSkipped_;
        return false;
    }
    copies_->Observe(recording_);
    work_.commands = recording_.Commands().size();
    for (const PixelRect& region : damage)
        work_.damagedPixels += region.Area();
    SDL_Renderer* r = renderer_;
    const SDL_Rect area{area_.x, area_.y, area_.w, area_.h};
    auto drawDamage = [&] {
        const size_t behind = UpdateBackground(recording_, unchanged);
        if (windowKeepsPixels_) SDL_RenderSetViewport(r, &area);
        for (const PixelRect& region : damage) {
            SDL_Texture* backdrop = !behind                       ? nullptr
                                    : BackgroundHolds(recording_) ? background_
                                                                  : litBackground_;
            Replay(recording_, region, behind, SIZE_MAX, backdrop);
        }
    };
    if (windowKeepsPixels_) {
        if (redrawAll_) {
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
            SDL_SetRenderTarget(r, frameTexture_);
            drawDamage();
            SDL_SetRenderTarget(r, nullptr);
        }
        // The window's pixels are not kept between presents: all of it is drawn each time.
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (kept) {
            SDL_RenderCopy(r, frameTexture_, nullptr, &area);
        } else {
            SDL_RenderSetViewport(r, &area);
            Replay(recording_, whole);
            SDL_RenderSetViewport(r, nullptr);
        }
    }
    std::swap(shown_, recording_);
    redrawAll_ = false;
    ++framesShown_;
    // Timed with what was asked of the renderer drawn (presenting would draw it anyway).
    SDL_RenderFlush(r);
    work_.copies = copies_->FrameWork();
    work_.drawMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    return true;
}

SDL_Texture* SdlFramePainter::EnsureTexture(SDL_Texture*& texture, int w, int h, int access) {
    int tw = 0, th = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0 && tw == w &&
        th == h) {
        return texture;
    }
    if (texture) SDL_DestroyTexture(texture);
    texture = access != SDL_TEXTUREACCESS_TARGET || SDL_RenderTargetSupported(renderer_)
                  ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h)
                  : nullptr;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

bool SdlFramePainter::BackgroundHolds(const DrawList& list) const {
    const auto& c = list.Commands();
    return background_ && !backgroundCommands_.empty() && c.size() >= backgroundCommands_.size() &&
           std::equal(backgroundCommands_.begin(), backgroundCommands_.end(), c.begin());
}

// Keeps the unchanging start of the frame in the background picture once it has stayed the
// same for a while; returns how many commands the background stands for.
size_t SdlFramePainter::UpdateBackground(const DrawList& list, size_t unchanged) {
    constexpr int SteadyFrames = 10;
    stablePrefixFrames_ = unchanged == stablePrefix_ ? stablePrefixFrames_ + 1 : 0;
    stablePrefix_ = unchanged;
    if (BackgroundHolds(list)) return backgroundCommands_.size();
    if (const size_t lit = LitBackgroundHolds(list)) return lit;
    backgroundCommands_.clear();
    backgroundPixels_.clear();
    const auto& c = list.Commands();
    if (stablePrefixFrames_ < SteadyFrames || unchanged < 2 ||
        c.front().kind != DrawCommand::Kind::Clear) {
        return 0;
    }
    if (!EnsureTexture(background_, list.Width(), list.Height(), SDL_TEXTUREACCESS_TARGET))
        return 0;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, background_);
    backgroundCommands_.assign(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(unchanged));
    // Where the software renderer draws, a background of white copies is kept in memory too,
    // to be lit as one picture during light shows.
    const bool lightable = copies_->Enabled() && LitBackground::CanLight(backgroundCommands_);
    std::vector<uint32_t> uncleared;
    if (lightable) uncleared = ReadBack(list, unchanged, true);
    Replay(list, {0, 0, list.Width(), list.Height()}, 0, unchanged);
    if (lightable) {
        backgroundPixels_ = ReadBack(list, unchanged, false);
        // The clear colour is not lit: lighting the picture is only right where none shows.
        if (backgroundPixels_ != uncleared) backgroundPixels_.clear();
        litMade_ = false;
    }
    SDL_SetRenderTarget(renderer_, previous);
    return unchanged;
}

// The pixels of the current target; with `otherClear`, first drawn again from the first
// `count` commands over the complement of the frame's clear colour.
std::vector<uint32_t> SdlFramePainter::ReadBack(const DrawList& list, size_t count,
                                                bool otherClear) {
    const int w = list.Width(), h = list.Height();
    if (otherClear) {
        const DrawCommand& clear = list.Commands().front();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(255 - clear.r),
                               static_cast<uint8_t>(255 - clear.g),
                               static_cast<uint8_t>(255 - clear.b), 255);
        SDL_RenderClear(renderer_);
        Replay(list, {0, 0, w, h}, 1, count);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0) {
        pixels.clear();
    }
    return pixels;
}

// How many commands at the start of the frame the background lit by one light stands for
// (0 when it does not), with the picture lit by it made ready in `litBackground_`.
size_t SdlFramePainter::LitBackgroundHolds(const DrawList& list) {
    const int w = list.Width(), h = list.Height();
    if (!background_ || backgroundPixels_.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return 0;
    UniformLight light;
    const size_t covered = LitBackground::Match(backgroundCommands_, list.Commands(), light);
    if (covered == 0) return 0;
    if (!litMade_ || !(light == litFor_) || !litBackground_) {
        if (!EnsureTexture(litBackground_, w, h, SDL_TEXTUREACCESS_STREAMING)) return 0;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(litBackground_, nullptr, &pixels, &pitch) != 0) return 0;
        for (int y = 0; y < h; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            LitBackground::LightPixels(
                backgroundPixels_.data() + row,
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch),
                static_cast<size_t>(w), light);
        }
        SDL_UnlockTexture(litBackground_);
        litFor_ = light;
        litMade_ = true;
        work_.backgroundLit = true;
    }
    return covered;
}

bool SdlFramePainter::EnsureFrameTexture(int w, int h) {
    if (windowKeepsPixels_) return true;
    if (!targetsWork_) return false;
    int tw = 0, th = 0;
    if (frameTexture_ && SDL_QueryTexture(frameTexture_, nullptr, nullptr, &tw, &th) == 0 &&
        tw == w && th == h) {
        return true;
    }
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = nullptr;
    if (SDL_RenderTargetSupported(renderer_)) {
        frameTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    }
    if (!frameTexture_) {
        // Every changed frame is then drawn whole, straight into the window.
        targetsWork_ = false;
        Debug::LogWarning("The renderer keeps no frame ({0}): every changed frame is drawn whole",
                          SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
    redrawAll_ = true;
    return true;
}

void SdlFramePainter::SetSdlClip(const PixelRect& r) {
    const SDL_Rect c{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &c);
}

// Draws the recorded commands [begin, end) that reach into `region`, and nothing outside it;
// with `backdrop` the region is first filled from that picture of the frame.
void SdlFramePainter::Replay(const DrawList& list, const PixelRect& region, size_t begin,
                             size_t end, SDL_Texture* backdrop) {
    const PixelRect full{0, 0, list.Width(), list.Height()};
    PixelRect clip = full;
    PixelRect applied = region;
    SetSdlClip(applied);
    if (backdrop) {
        const SDL_Rect r{region.x, region.y, region.w, region.h};
        SDL_RenderCopy(renderer_, backdrop, &r, &r);
    }
    const auto& commands = list.Commands();
    end = std::min(end, commands.size());
    for (size_t i = 0; i < end; ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::Clip) {
            clip = c.clipped ? c.clip : full;
            continue;
        }
        if (i < begin || !c.bounds.Overlaps(region)) continue;
        const PixelRect cut = c.kind == DrawCommand::Kind::Clear ? region : clip.Intersect(region);
        if (cut.Empty()) continue;
        if (!(cut == applied)) {
            applied = cut;
            SetSdlClip(applied);
        }
        switch (c.kind) {
            case DrawCommand::Kind::Clear: {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
                const SDL_Rect r{region.x, region.y, region.w, region.h};
                SDL_RenderFillRect(renderer_, &r);
                break;
            }
            case DrawCommand::Kind::Fill: {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                const SDL_FRect r{c.x, c.y, c.w, c.h};
                SDL_RenderFillRectF(renderer_, &r);
                break;
            }
            case DrawCommand::Kind::Copy:
                // A lit sprite's two passes are drawn together where that is cheaper.
                if (i + 1 < end && CopyCache::IsBrighterPass(c, commands[i + 1])) {
                    copies_->DrawLit(c, commands[++i]);
                } else {
                    copies_->Draw(c);
                }
                break;
            case DrawCommand::Kind::Clip:
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}
