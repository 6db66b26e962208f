#pragma once
// A text label in DejaVu Sans (regular or bold), laid out inside the widget's rectangle: aligned in
// nine ways, broken into lines at '\n' and, with wrapping on, at spaces where a line gets too wide.
// An outline draws the glyphs again around themselves in another colour, under the fill.
// The glyph quads are rebuilt only when something that moves them changes (text, size, alignment,
// face, the rectangle's size); an unchanged label costs no layout and no allocation per frame.
// Strings are UTF-8; characters the atlas lacks show as '?'.
#include "platform/ui/UiGraphic.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontAtlas;

enum class TextAlign {
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT,
};

class Text : public UiGraphic {
public:
    Text();
    explicit Text(std::string_view text, float fontSize = 32.0f);

    /// Colour of the outline, drawn only when outlineWidth > 0. Default opaque black.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Thickness of the outline, reference pixels. Default 0 (none).
    float outlineWidth = 0.0f;

    const std::string& text() const { return text_; }
    /// Replaces the text; the same text again costs nothing.
    void SetText(std::string_view text);
    float fontSize() const { return fontSize_; }
    /// Em size in reference pixels (clamped to >= 0). Default 32.
    void SetFontSize(float size);
    TextAlign alignment() const { return alignment_; }
    /// Default MIDDLE_CENTER.
    void SetAlignment(TextAlign alignment);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    bool wrap() const { return wrap_; }
    /// Breaks lines at spaces to stay inside the rectangle's width. Default true.
    void SetWrap(bool wrap);
    bool autoShrink() const { return autoShrink_; }
    /// Draws the text smaller than fontSize when it would not fit the rectangle (long counters).
    /// Default false.
    void SetAutoShrink(bool shrink);
    /// The em size actually used by the last layout: fontSize, or less when shrunk to fit.
    float shownFontSize() const { return shownFontSize_; }
    /// Line distance as a multiple of the face's own. Default 1.
    void SetLineSpacing(float spacing);
    /// Another atlas than the shared DejaVu one (tests, special faces); it must outlive the label.
    void SetFontAtlas(const FontAtlas* atlas);

    /// Size of the laid-out text, reference pixels (widest line by the lines' height), for a
    /// rectangle of `rectSize`. Lays out when needed.
    glm::vec2 ComputeTextSize(const glm::vec2& rectSize);
    /// The screen rectangle (pixels, origin bottom left) that the glyphs cover when drawn in
    /// `frame`, outline included; false when nothing would show (no glyphs, or fully transparent).
    bool InkBounds(const UiFrame& frame, glm::vec2& min, glm::vec2& max);
    /// How many times the glyph quads were rebuilt (cache checks in tests and benchmarks).
    uint32_t layoutCount() const { return layoutCount_; }

    void Paint(const UiFrame& frame, UiDrawWriter& out) override;
    void Reflect(FieldVisitor& v) override;

private:
    struct Quad {
        glm::vec2 min, max;     // reference pixels from the rectangle's lower left
        glm::vec2 uvMin, uvMax; // (0,0) top left
    };
    struct Line {
        size_t firstQuad, quadCount;
        float width;
    };
    void ReserveLayoutRoom();
    void Layout(const glm::vec2& rectSize);
    void LayoutAt(float size, const glm::vec2& rectSize);
    const FontAtlas& atlas() const;
    void PaintQuads(const UiFrame& frame, UiDrawWriter& out, uint32_t texture, uint32_t rgba,
                    const glm::vec2& shift);

    std::string text_;
    float fontSize_ = 32.0f;
    TextAlign alignment_ = TextAlign::MIDDLE_CENTER;
    bool bold_ = false;
    bool wrap_ = true;
    bool autoShrink_ = false;
    float shownFontSize_ = 32.0f;
    float lineSpacing_ = 1.0f;
    const FontAtlas* atlas_ = nullptr;

    bool dirty_ = true;
    glm::vec2 laidOutFor_{-1.0f};
    glm::vec2 textSize_{0.0f};
    std::vector<Quad> quads_;
    std::vector<Line> lines_;
    uint32_t layoutCount_ = 0;
};

} // namespace engine
