/*
 * Picks the sprite and the part of its texture to show, then turns the element's rectangle into
 * one or more tinted pieces, each pairing a target rectangle with a source rectangle. The sprite,
 * spriteRect and fill amount set beforehand are read afresh at each Draw, which branches on the
 * type. Sliced without a sprite falls through to the simple path and becomes a plain panel.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

// Resets spriteRect as well, since the old part belonged to the old texture; set a new part after
// this call, not before.
void Image::SetSprite(const std::string& path) {
    sprite = path.empty() ? nullptr : AssetStore::Instance().Load<Texture>(path);
    spriteRect = {};
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

Vector2 Image::NativeSize() const {
    if (!sprite) return {};
    if (spriteRect.width > 0 && spriteRect.height > 0) return {spriteRect.width, spriteRect.height};
    return {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())};
}

// Does nothing without a sprite, so the element keeps its size instead of collapsing to zero.
void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, NativeSize().x);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, NativeSize().y);
    }
}

void Image::Draw(Graphics& graphics, const UiFrame& frame) {
    const Color tint = DrawColor();
    Rect r = frame.rect;
    Rect src = spriteRect;
    const bool hasSource = sprite && src.width > 0 && src.height > 0;
    if (sprite && !hasSource) {
        src = {0, 0, static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())};
    }

    if (type == Type::Filled) {
        const float f = fillAmount_;
        if (f <= 0) return;
        // Texture rows run downwards while the element's y runs up, so the bottom of the
        // element is the end of the source rectangle.
        if (fillMethod == FillMethod::Horizontal) {
            // The target and the source are cut by the same fraction, so the picture is uncovered
            // rather than squeezed. At 0.25 a 200 wide element draws 50 units; from End, x moves
            // on by 150.
            const float w = r.width * f, sw = src.width * f;
            if (fillOrigin == FillOrigin::End) {
                r.x += r.width - w;
                src.x += src.width - sw;
            }
            r.width = w;
            src.width = sw;
        } else {
            const float h = r.height * f, sh = src.height * f;
            if (fillOrigin == FillOrigin::End) {
                r.y += r.height - h;  // grows down from the top
            } else {
                src.y += src.height - sh;
            }
            r.height = h;
            src.height = sh;
        }
        DrawInFrame(graphics, frame, r, sprite.get(), sprite ? &src : nullptr, tint);
        return;
    }

    if (type == Type::Sliced && sprite) {
        const float l = borderLeft, b = borderBottom, rr = borderRight, t = borderTop;
        // Borders shrink together when the element is smaller than they are.
        const float kx = (l + rr) > r.width && (l + rr) > 0 ? r.width / (l + rr) : 1;
        const float ky = (b + t) > r.height && (b + t) > 0 ? r.height / (b + t) : 1;
        const float xs[4] = {r.x, r.x + l * kx, r.x + r.width - rr * kx, r.x + r.width};
        const float ys[4] = {r.y, r.y + b * ky, r.y + r.height - t * ky, r.y + r.height};
        const float us[4] = {src.x, src.x + l, src.x + src.width - rr, src.x + src.width};
        // Source rows: the element's bottom is the texture's last rows.
        const float vs[4] = {src.y + src.height, src.y + src.height - b, src.y + t, src.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                Rect piece{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                // Skips empty strips, such as the outer ones of a zero border or a middle squeezed
                // to nothing.
                if (part.width <= 0 || part.height <= 0 || piece.width <= 0 || piece.height <= 0)
                    continue;
                DrawInFrame(graphics, frame, part, sprite.get(), &piece, tint);
            }
        }
        return;
    }

    if (preserveAspect && sprite && src.width > 0 && src.height > 0 && r.width > 0 &&
        r.height > 0) {
        // Shrinks the longer side and centres the result: a 100 by 50 source in a 300 by 100
        // rectangle becomes 200 wide, moved right by 50.
        const float aspect = src.width / src.height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    DrawInFrame(graphics, frame, r, sprite.get(), hasSource ? &src : nullptr, tint);
}
