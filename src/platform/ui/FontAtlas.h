#pragma once
// The glyphs of the UI's two faces (DejaVu Sans regular and bold) placed in one picture, with the
// metrics that text layout needs. Covers printable ASCII, Latin-1 and a few signs the game
// shows (dashes, quotes, the euro, arrows, a star, a heart, a tick).
//
// The result never changes, so one shared atlas serves every App of the process (Shared()); the
// costly rasterising waits for the first request for the picture. rgba() may be called from any
// thread (a window starts it on one of its own while the game boots); later callers wait for it.
// A font file that cannot be read is reported; the other face stands in for it, and with neither
// the atlas is empty: text still lays out (with a plain advance per character) but draws nothing.
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

struct FontGlyph {
    /// Texture coordinates of the glyph's picture, (0,0) the top left of the atlas.
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    /// The picture's lower-left and upper-right corners from the pen on the baseline, y up, in
    /// pixels at FontAtlas::bakeEmPixels.
    glm::vec2 boxMin{0.0f}, boxMax{0.0f};
    /// Pen advance, pixels at FontAtlas::bakeEmPixels.
    float advance = 0.0f;
};

struct FontMetrics {
    /// Above the baseline, pixels at FontAtlas::bakeEmPixels.
    float ascent = 0.0f;
    /// Below the baseline (negative), pixels at FontAtlas::bakeEmPixels.
    float descent = 0.0f;
    /// Extra space between lines, pixels at FontAtlas::bakeEmPixels.
    float lineGap = 0.0f;
};

class FontAtlas {
public:
    /// Em size the glyphs are rasterised at, pixels. Text of another size scales the quads.
    static constexpr float bakeEmPixels = 64.0f;
    /// Debian's files of the two faces. The shared atlas asks the desktop's font configuration
    /// instead (platform/ui/FontFinder.h); these are for tests that bake a known file.
    static constexpr const char* regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The atlas of the DejaVu faces found by FindUiFonts, baked on first use.
    static const FontAtlas& Shared();

    /// Reads and measures both faces; false (with a warning) when neither could be used.
    bool Bake(const std::filesystem::path& regular, const std::filesystem::path& bold);
    bool valid() const;

    /// The glyph of a character, '?' for one the atlas lacks; nullptr when the atlas is empty.
    const FontGlyph* Find(char32_t codepoint, bool bold) const;
    /// Extra advance between two characters, pixels at bakeEmPixels (usually negative or 0).
    float Kerning(char32_t left, char32_t right, bool bold) const;
    /// Line metrics of a face; plausible stand-ins when the atlas is empty.
    const FontMetrics& metrics(bool bold) const;

    /// The picture: white RGBA with the coverage in alpha, rows from the top. The glyphs are
    /// rasterised on the first call (layout never needs them); empty when the atlas is.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const;

private:
    struct Face;
    int IndexOf(char32_t codepoint) const;
    const Face* FaceFor(bool bold) const;
    std::unique_ptr<Face> faces_[2];
    int width_ = 0, height_ = 0;
    mutable std::mutex rasterMutex_; // guards rgba_ and rasterised_
    mutable std::vector<uint8_t> rgba_;
    mutable bool rasterised_ = false;
};

} // namespace engine
