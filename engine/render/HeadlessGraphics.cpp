/*
 * Stands in for a window by turning draw calls into records. A draw call passes the drawing switch
 * and the clip test in Visible, then lands in the record list that BeginFrame empties. Clips form
 * a stack whose top is already cut by those below it, so one comparison with the top settles
 * visibility. Textures made here carry a size and no native data, and text is measured from fixed
 * width ratios instead of a font.
 */
#include "engine/render/HeadlessGraphics.h"

#include <algorithm>
#include <cstring>

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "engine/render/TextLayout.h"

namespace {

// Rectangles that do not overlap give a size of zero, never a negative one, so later cuts against
// the result stay empty too.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

// The graphics installed so far is remembered before this one takes its place; the destructor puts
// it back.
HeadlessGraphics::HeadlessGraphics() : previous_(Installed()) {
    SetCurrent(this);
}

HeadlessGraphics::~HeadlessGraphics() {
    // If another graphics has been installed since, it stays: restoring the older one here would
    // displace it.
    if (Installed() == this) SetCurrent(previous_);
}

// Only the size of a picture matters without a window: it is read from the PNG header, which
// keeps headless runs (tests, the automated player) from decoding every picture of a level.
std::shared_ptr<Texture> HeadlessGraphics::DecodePng(const std::string& path,
                                                     const std::string& bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG numbers are stored high byte first. The cast to unsigned char keeps bytes from 0x80 up
    // from being sign-extended over the bits already gathered.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // 24 bytes reach just past the height: signature at 0, chunk length at 8, "IHDR" at 12, width
    // at 16, height at 20. The size test must come first, as u32 does not check bounds itself.
    const bool header = bytes.size() >= 24 && std::memcmp(bytes.data(), kSignature, 8) == 0 &&
                        bytes.compare(12, 4, "IHDR") == 0;
    const uint32_t width = header ? u32(16) : 0, height = header ? u32(20) : 0;
    // Sides above 32768 are refused as well, which also keeps the casts to int below in range.
    if (!header || width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15) {
        Debug::LogError("Picture \"{0}\" could not be decoded: not a PNG picture", path);
        return nullptr;
    }
    return std::make_shared<Texture>(static_cast<int>(width), static_cast<int>(height));
}

int HeadlessGraphics::Width() const {
    return Screen::width();
}
int HeadlessGraphics::Height() const {
    return Screen::height();
}

bool HeadlessGraphics::Visible(const Rect& box) const {
    if (clips_.empty()) return true;
    Rect cut = Intersect(box, clips_.back());
    // A zero-sized box (a point) is kept when it lies inside the clip.
    if (box.width <= 0 || box.height <= 0) return clips_.back().Contains({box.x, box.y});
    return cut.width > 0 && cut.height > 0;
}

void HeadlessGraphics::DrawTexture(const Texture& texture, const Rect* source, const Rect& dest,
                                   float rotation, Color tint) {
    DrawTextureEx(texture, source, dest, rotation, tint, {});
}

void HeadlessGraphics::DrawTextureEx(const Texture& texture, const Rect*, const Rect& dest,
                                     float rotation, Color tint, const DrawOptions& options) {
    if (!drawing_ || !Visible(dest)) return;
    records_.push_back({DrawRecord::Kind::Texture, texture.Path(), dest, tint, rotation, options});
}

void HeadlessGraphics::FillRect(const Rect& rect, Color color) {
    if (!drawing_ || !Visible(rect)) return;
    records_.push_back({DrawRecord::Kind::Rect, {}, rect, color, 0, {}});
}

void HeadlessGraphics::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    if (!drawing_ || utf8.empty() || !Visible(box)) return;
    records_.push_back({DrawRecord::Kind::Text, std::string(utf8), box, style.color, 0, {}});
}

float HeadlessGraphics::GlyphWidth(char32_t c, float size) {
    if (textlayout::IsCjk(c)) return size;
    if (c == U' ') return size * 0.3f;
    // The range test guards the cast to char: U+0169 would otherwise be cut to 0x69 and count as a
    // narrow "i". At size 20 an "i" is 6 wide, a "W" 16 and an "a" 11.
    if (c < 0x80 &&
        std::string_view("il.,:;!|'I").find(static_cast<char>(c)) != std::string_view::npos)
        return size * 0.3f;
    if (c == U'M' || c == U'W' || c == U'm' || c == U'w') return size * 0.8f;
    return size * 0.55f;
}

Vector2 HeadlessGraphics::MeasureText(std::string_view utf8, const TextStyle& style,
                                      float maxWidth) {
    const float size = style.size;
    auto measure = [size](std::u32string_view s) {
        float w = 0;
        for (char32_t c : s)
            w += GlyphWidth(c, size);
        return w;
    };
    // A limit of 0 is passed when the style does not wrap, whatever maxWidth says. The result is
    // as wide as the widest line and one `size` high per line, so three lines at size 20 are 60
    // high.
    auto lines = textlayout::BreakLines(utf8, style.wrap ? maxWidth : 0, measure);
    float width = 0;
    for (auto& l : lines)
        width = std::max(width, l.width);
    return {width, size * static_cast<float>(lines.size())};
}

void HeadlessGraphics::PushClip(const Rect& rect) {
    // Storing the cut with the clip below means an inner clip can never show more than its outer
    // one, and PopClip only has to drop the top.
    clips_.push_back(clips_.empty() ? rect : Intersect(clips_.back(), rect));
}

void HeadlessGraphics::PopClip() {
    if (clips_.empty()) {
        Debug::LogError("Graphics.PopClip without a clip rectangle");
        return;
    }
    clips_.pop_back();
}

std::shared_ptr<Texture> HeadlessGraphics::CreateTexture(int width, int height,
                                                         const std::vector<uint8_t>& rgba) {
    if (!EnoughPixels(width, height, rgba.size())) return nullptr;
    return std::make_shared<Texture>(width, height);
}
