#include "platform/ui/Text.h"

#include <limits>

#include "platform/ui/FontAtlas.h"
#include "platform/ui/UiDrawWriter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Advance of a character when no font could be read, as a share of the em.
constexpr float fallbackAdvanceEm = 0.55f;

// Next code point of a UTF-8 string; a malformed byte reads as U+FFFD and is skipped alone.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // A lead byte announces how many bytes follow; a stray continuation byte (0x80 to 0xBF) gives
    // -1. For C3 A9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call reads it afresh: C3 41 yields
        // U+FFFD and then 'A'.
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}
} // namespace

namespace {
/// Room every label starts with: a number label that grows a digit (a count, money) then never
/// reallocates while it is shown.
constexpr size_t kTextRoom = 48;
} // namespace

Text::Text() {
    raycastTarget = false;
    text_.reserve(kTextRoom);
    ReserveLayoutRoom();
}

Text::Text(std::string_view text, float fontSize) : Text() {
    text_ = text;
    ReserveLayoutRoom();
    SetFontSize(fontSize);
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    ReserveLayoutRoom();
    dirty_ = true;
}

// A text is often first laid out in the middle of play (a panel that slides in, a label that comes
// into view), so its layout's room is taken when the text is set, which is at load for all but the
// counters, and those stay within the room taken here.
void Text::ReserveLayoutRoom() {
    const size_t glyphs = std::max(text_.size(), kTextRoom);
    quads_.reserve(glyphs);
    lines_.reserve(glyphs + 1);
}

void Text::SetFontSize(float size) {
    size = std::isnan(size) ? 0.0f : std::max(0.0f, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void Text::SetAlignment(TextAlign alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    dirty_ = true;
}

void Text::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    dirty_ = true;
}

void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    dirty_ = true;
}

void Text::SetAutoShrink(bool shrink) {
    if (shrink == autoShrink_) return;
    autoShrink_ = shrink;
    dirty_ = true;
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    dirty_ = true;
}

// Has no equality test, unlike the other setters: passing the same atlas again still forces a new
// layout.
void Text::SetFontAtlas(const FontAtlas* atlas) {
    atlas_ = atlas;
    dirty_ = true;
}

const FontAtlas& Text::atlas() const {
    return atlas_ ? *atlas_ : FontAtlas::Shared();
}

// Shares its cache with Paint. Measuring for a size other than the painted rectangle replaces the
// quads, so the next Paint lays out again.
glm::vec2 Text::ComputeTextSize(const glm::vec2& rectSize) {
    if (dirty_ || rectSize != laidOutFor_) Layout(rectSize);
    return textSize_;
}

void Text::Layout(const glm::vec2& rectSize) {
    ++layoutCount_;
    dirty_ = false;
    laidOutFor_ = rectSize;
    float size = fontSize_;
    LayoutAt(size, rectSize);
    // Shrinking can change where lines wrap, so it narrows in over a few passes; only on a change.
    constexpr float tolerance = 1.001f;
    // Stops at the first size that fits, at 1 pixel or after eight passes, so very long text can
    // still overflow.
    for (int pass = 0; autoShrink_ && pass < 8 && size > 1.0f; ++pass) {
        if (textSize_.x <= rectSize.x * tolerance && textSize_.y <= rectSize.y * tolerance) break;
        const float ratio =
            std::min(rectSize.x / std::max(textSize_.x, 1e-3f), rectSize.y / std::max(textSize_.y, 1e-3f));
        // The upper clamp guarantees progress when the ratio is close to 1; the lower one limits a
        // pass to halving. Text 200 wide in a rectangle of 100 goes from size 32 to 16.
        size = std::max(1.0f, size * std::clamp(ratio, 0.5f, 0.98f));
        LayoutAt(size, rectSize);
    }
}

void Text::LayoutAt(float size, const glm::vec2& rectSize) {
    shownFontSize_ = size;
    quads_.clear();
    lines_.clear();

    const FontAtlas& font = atlas();
    const FontMetrics& m = font.metrics(bold_);
    const float s = size / FontAtlas::bakeEmPixels;
    const bool wrapping = wrap_ && rectSize.x > 0.0f;

    // Quads are placed per line first (x from the line's start, y from its baseline) and moved into
    // the rectangle once the lines are known.
    size_t lineStart = 0;
    size_t breakQuad = 0; // first quad after the line's last space; 0 with lineStart: none
    bool haveBreak = false;
    float breakX = 0.0f;       // pen at that quad
    float widthAtBreak = 0.0f; // line width up to the space
    float pen = 0.0f;
    char32_t prev = 0;
    // Closes the line at quad `end`, which also becomes the next line's first quad, so lines cover
    // quads_ without gaps. It resets pen and prev, which a wrap must restore afterwards.
    auto endLine = [&](size_t end, float width) {
        lines_.push_back(Line{lineStart, end - lineStart, width});
        lineStart = end;
        haveBreak = false;
        pen = 0.0f;
        prev = 0;
    };
    for (size_t i = 0; i < text_.size();) {
        const char32_t c = NextCodepoint(text_, i);
        if (c == U'\n') {
            endLine(quads_.size(), pen);
            continue;
        }
        // Dropped so that "\r\n" counts as one line break.
        if (c == U'\r') continue;
        const FontGlyph* g = font.Find(c, bold_);
        if (prev && g) pen += font.Kerning(prev, c, bold_) * s;
        const float advance = g ? g->advance * s : fallbackAdvanceEm * size;
        prev = c;
        // A no-break space advances the pen but never becomes a break point. Neither does a space
        // before the line's first quad, which would leave an empty line.
        if (c == U' ' || c == 0xA0) {
            if (c == U' ' && quads_.size() > lineStart) {
                widthAtBreak = pen;
                breakQuad = quads_.size();
                breakX = pen + advance;
                haveBreak = true;
            }
            pen += advance;
            continue;
        }
        const float right = pen + (g ? g->boxMax.x * s : advance);
        // Moves the unfinished word to a new line. At width 100, take "ab" ending at 60 and a
        // space of 10: breakX is 70. If 'c' spans 70 to 90 and 'd' would reach 110, the first line
        // closes with width 60, 'c' moves to 0 to 20 and the pen resumes at 20. A word with no
        // break before it runs past the edge.
        if (wrapping && right > rectSize.x && haveBreak && breakQuad > lineStart) {
            const size_t carried = breakQuad;
            const float shift = breakX;
            endLine(carried, widthAtBreak);
            for (size_t q = carried; q < quads_.size(); ++q) {
                quads_[q].min.x -= shift;
                quads_[q].max.x -= shift;
            }
            pen = right - (g ? g->boxMax.x * s : advance) - shift;
            prev = c;
        }
        if (g && g->boxMax.x > g->boxMin.x) {
            quads_.push_back(Quad{{pen + g->boxMin.x * s, g->boxMin.y * s},
                                  {pen + g->boxMax.x * s, g->boxMax.y * s},
                                  g->uvMin,
                                  g->uvMax});
        }
        pen += advance;
    }
    // Runs even for empty text, so lines_ is never empty and the size() - 1 below cannot wrap
    // around.
    endLine(quads_.size(), pen);

    const float lineHeight = (m.ascent - m.descent + m.lineGap) * s * lineSpacing_;
    // Line spacing and gap count only between lines; the last adds just ascent and descent.
    // Descent is negative, so subtracting it adds height.
    const float blockHeight = static_cast<float>(lines_.size() - 1) * lineHeight + (m.ascent - m.descent) * s;
    // Relies on the order of TextAlign, three columns per row: MIDDLE_CENTER is 4, giving row 1
    // and column 1.
    const int column = static_cast<int>(alignment_) % 3;
    const int row = static_cast<int>(alignment_) / 3;
    // Top edge of the block, y up. With a rectangle 100 high and a block of 40, the middle row
    // gives 70, leaving 30 above and below.
    const float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + blockHeight) * 0.5f : blockHeight;
    float widest = 0.0f;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        widest = std::max(widest, line.width);
        const float x = column == 0   ? 0.0f
                        : column == 1 ? (rectSize.x - line.width) * 0.5f
                                      : rectSize.x - line.width;
        const float baseline = top - m.ascent * s - static_cast<float>(l) * lineHeight;
        for (size_t q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
            quads_[q].min += glm::vec2(x, baseline);
            quads_[q].max += glm::vec2(x, baseline);
        }
    }
    textSize_ = {widest, blockHeight};
}

void Text::PaintQuads(const UiFrame& frame, UiDrawWriter& out, uint32_t texture, uint32_t rgba,
                      const glm::vec2& shift) {
    for (const Quad& q : quads_) {
        const glm::vec2 lo = q.min + shift, hi = q.max + shift;
        const glm::vec2 corners[4] = {frame.ToScreen(lo), frame.ToScreen({hi.x, lo.y}), frame.ToScreen(hi),
                                      frame.ToScreen({lo.x, hi.y})};
        // Texture v runs down while y runs up, so the lower corners take uvMax.y.
        const glm::vec2 uvs[4] = {{q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}, q.uvMin};
        out.AddQuad(texture, corners, uvs, rgba);
    }
}

void Text::Paint(const UiFrame& frame, UiDrawWriter& out) {
    if (dirty_ || frame.size != laidOutFor_) Layout(frame.size);
    if (quads_.empty()) return;
    const FontAtlas& font = atlas();
    if (!font.valid()) return;
    const uint32_t texture = out.FontTexture(font);
    // The outline goes out before the fill so the fill covers its inner part. It costs eight extra
    // quads per glyph.
    if (outlineWidth > 0.0f) {
        const uint32_t outline = PackRgba(outlineColor * frame.tint);
        if (outline & 0xFFu) {
            // Eight copies around the glyph read as an even outline at the widths labels use.
            constexpr float d = 0.70710678f;
            const glm::vec2 dirs[8] = {{1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}, {0, -1}, {d, -d}};
            for (const glm::vec2& dir : dirs)
                PaintQuads(frame, out, texture, outline, dir * outlineWidth);
        }
    }
    const uint32_t fill = PackRgba(color * frame.tint);
    if (fill & 0xFFu) PaintQuads(frame, out, texture, fill, {0.0f, 0.0f});
}

bool Text::InkBounds(const UiFrame& frame, glm::vec2& min, glm::vec2& max) {
    if (dirty_ || frame.size != laidOutFor_) Layout(frame.size);
    if (quads_.empty() || (color * frame.tint).a < 0.02f) return false;
    const float pad = outlineWidth > 0.0f ? outlineWidth : 0.0f;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Quad& q : quads_) {
        lo = glm::min(lo, q.min - pad);
        hi = glm::max(hi, q.max + pad);
    }
    const glm::vec2 corners[4] = {frame.ToScreen(lo), frame.ToScreen({hi.x, lo.y}), frame.ToScreen(hi),
                                  frame.ToScreen({lo.x, hi.y})};
    min = max = corners[0];
    for (const glm::vec2& c : corners) {
        min = glm::min(min, c);
        max = glm::max(max, c);
    }
    return true;
}

// The visitor works on copies that return through the setters, so unchanged values keep the layout
// and edited ones are clamped and mark it stale. outlineWidth moves no quads and is passed
// directly.
void Text::Reflect(FieldVisitor& v) {
    std::string t = text_;
    float size = fontSize_;
    TextAlign align = alignment_;
    bool b = bold_;
    v.Field("text", t);
    v.Field("fontSize", size);
    v.Field("alignment", align);
    v.Field("bold", b);
    v.Field("outlineWidth", outlineWidth);
    SetText(t);
    SetFontSize(size);
    SetAlignment(align);
    SetBold(b);
}

} // namespace engine
