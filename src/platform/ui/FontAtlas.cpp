/*
 * Turns two font files into one glyph table and, later, one picture. Bake reads each file,
 * measures its glyphs with stb_truetype and gives each visible one a rectangle, moving a single
 * pen through rows that both faces share. rgba() then draws the glyphs into those rectangles, so
 * it depends on the places, scale and atlas size that Bake left behind. CodepointList and IndexOf
 * describe the same order, one from slot to character and the other back, and must change
 * together. Lookups go through FaceFor, which swaps in the other face when the wanted one did not
 * load.
 */
#include "platform/ui/FontAtlas.h"

#include "platform/Log.h"
#include "platform/StartupTiming.h"
#include "platform/ui/FontFinder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
constexpr int atlasWidth = 2048;
constexpr int atlasMaxHeight = 2048;
// Empty pixels around each glyph, so filtering never bleeds a neighbour in.
constexpr int glyphPadding = 2;

// Sorted: IndexOf relies on it past the Latin-1 block.
constexpr char32_t extraCodepoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
    0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713,
};
constexpr int asciiCount = 0x7F - 0x20;  // ' ' .. '~'
constexpr int latinCount = 0x100 - 0xA0; // no-break space .. y with diaeresis
// 95 ASCII characters, 96 of Latin-1 and 16 extras make 207 slots in each face.
constexpr int glyphCount = asciiCount + latinCount + static_cast<int>(std::size(extraCodepoints));

// Maps a slot to its character; built once, on the first call. The order of the three loops must
// match the offsets in IndexOf: slot 33 is 'A', slot 168 is 0xE9 and slot 199 is the euro.
const std::array<int, glyphCount>& CodepointList() {
    static const std::array<int, glyphCount> list = [] {
        std::array<int, glyphCount> l{};
        int n = 0;
        for (int c = 0x20; c < 0x7F; ++c)
            l[n++] = c;
        for (int c = 0xA0; c < 0x100; ++c)
            l[n++] = c;
        for (char32_t c : extraCodepoints)
            l[n++] = static_cast<int>(c);
        return l;
    }();
    return list;
}

// Replaces `out` with the whole file. Opening at the end makes tellg give the size; an empty file,
// the -1 of a failed tellg and a read that comes up short all count as unreadable.
bool ReadFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// About 59.5 pixels above the baseline and 15.4 below at the 64 pixel em, so lines keep a height
// when no face loaded.
const FontMetrics fallbackMetrics{0.93f * FontAtlas::bakeEmPixels, -0.24f * FontAtlas::bakeEmPixels, 0.0f};
} // namespace

// One loaded font. `info` points into `data`, so the bytes must stay as they are while the face is
// in use: Kerning and the late rasterising in rgba() still read them. `glyphs` and `places` are
// indexed by slot, in CodepointList's order.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
    FontMetrics metrics;
    std::array<FontGlyph, glyphCount> glyphs{};
    std::array<glm::ivec4, glyphCount> places{}; // x, y, width, height in the atlas; width 0: no picture
};

// Defined here because the unique_ptr<Face> members need the complete Face, which the header only
// declares.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

const FontAtlas& FontAtlas::Shared() {
    // The local static lets one thread bake while others that arrive meanwhile wait. A failed bake
    // still yields an atlas, one without faces, which Find, Kerning and metrics each handle.
    static const FontAtlas* shared = [] {
        auto* atlas = new FontAtlas(); // lives for the process: Apps come and go, the glyphs do not change
        StartupPhase phase("fonts measured");
        const UiFontFiles files = FindUiFonts(ShippedFontDirs());
        atlas->Bake(files.regular, files.bold);
        return atlas;
    }();
    return *shared;
}

// Measuring and placing the glyphs is quick; rasterising them is what takes time, so it waits until
// someone asks for the picture (a renderer). Headless runs lay text out without ever drawing it.
bool FontAtlas::Bake(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    // Held for the whole bake, since rgba() reads the faces and sizes under the same lock.
    // Resetting rgba_ and rasterised_ makes the next rgba() call draw the new glyphs; a reference
    // from an earlier call sees its vector emptied.
    const std::lock_guard<std::mutex> lock(rasterMutex_);
    faces_[0].reset();
    faces_[1].reset();
    rgba_.clear();
    rasterised_ = false;
    width_ = height_ = 0;

    const std::filesystem::path paths[2] = {regular, bold};
    const std::array<int, glyphCount>& codepoints = CodepointList();
    // Declared outside the face loop, so bold glyphs go on in the row where the regular ones
    // ended.
    int penX = glyphPadding, penY = glyphPadding, rowHeight = 0;
    bool full = false;
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        if (paths[i].empty()) continue; // nothing was found for it, and the finder said so
        if (!ReadFile(paths[i], face->data)) {
            Warning("cannot read the UI font '" + paths[i].string() + "'; the other face stands in for it");
            continue;
        }
        // Index 0 takes the first font of a collection file; a negative offset means the data is
        // not a font stb knows.
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            Warning("the UI font '" + paths[i].string() +
                    "' is not a TrueType font; the other face stands in for it");
            continue;
        }
        // Turns font units into bake pixels: with 2048 units to the em it is 64 / 2048 = 0.03125,
        // so an advance of 1024 units becomes 32 pixels.
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, bakeEmPixels);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
        face->metrics = {ascent * face->scale, descent * face->scale, lineGap * face->scale};
        for (int g = 0; g < glyphCount; ++g) {
            const int cp = codepoints[static_cast<size_t>(g)];
            FontGlyph& out = face->glyphs[static_cast<size_t>(g)];
            int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointHMetrics(&face->info, cp, &advance, &bearing);
            stbtt_GetCodepointBitmapBox(&face->info, cp, face->scale, face->scale, &x0, &y0, &x1, &y1);
            // Set before the early exits below, so a space or a glyph that found no room still
            // moves the pen.
            out.advance = advance * face->scale;
            const int w = x1 - x0, h = y1 - y0;
            if (w <= 0 || h <= 0) continue; // spaces
            // With penX = 2010 and w = 40, 2010 + 40 + 2 = 2052 passes 2048, so the glyph opens a
            // new row below the tallest glyph of this one.
            if (penX + w + glyphPadding > atlasWidth) {
                penX = glyphPadding;
                penY += rowHeight + glyphPadding;
                rowHeight = 0;
            }
            // The loop goes on, since a lower glyph may still fit. The skipped one keeps width 0
            // in `places`, which rgba() passes over.
            if (penY + h + glyphPadding > atlasMaxHeight) {
                full = true;
                continue;
            }
            face->places[static_cast<size_t>(g)] = {penX, penY, w, h};
            out.uvMin = {penX / float(atlasWidth), penY / float(atlasMaxHeight)}; // rescaled below
            out.uvMax = {(penX + w) / float(atlasWidth), (penY + h) / float(atlasMaxHeight)};
            // stb measures the box downwards from the baseline; widgets measure upwards.
            out.boxMin = {float(x0), float(-y1)};
            // For y0 = -30 and y1 = 12 the box runs from -12 to 30: 12 pixels below the baseline,
            // 30 above.
            out.boxMax = {float(x1), float(-y0)};
            penX += w + glyphPadding;
            rowHeight = std::max(rowHeight, h);
        }
        // Signs this face lacks show as its '?'.
        const FontGlyph question = face->glyphs[static_cast<size_t>(IndexOf(U'?'))];
        // Has to follow the placing loop, once '?' has its rectangle. The copy includes the
        // advance, so a missing sign is also spaced like a '?'.
        for (int g = 0; g < glyphCount; ++g) {
            if (!stbtt_FindGlyphIndex(&face->info, codepoints[static_cast<size_t>(g)]))
                face->glyphs[static_cast<size_t>(g)] = question;
        }
        faces_[i] = std::move(face);
    }
    if (full) Warning("the UI font atlas is full; some glyphs will be blank");
    if (!faces_[0] && !faces_[1]) {
        Warning("no UI font could be read (see above): the game shows no text; reinstall the game or "
                "install fonts-dejavu-core");
        return false;
    }
    width_ = atlasWidth;
    height_ = 64;
    // Doubles from 64 until the last row fits: 700 pixels in use give a height of 1024.
    while (height_ < penY + rowHeight + glyphPadding && height_ < atlasMaxHeight)
        height_ *= 2;
    // The v coordinates were divided by 2048 and are stretched here to the real height. At height
    // 512 the factor is 4, so y = 256 goes from 0.125 to 0.5.
    const float v = float(atlasMaxHeight) / float(height_);
    for (auto& face : faces_) {
        if (!face) continue;
        for (FontGlyph& g : face->glyphs) {
            g.uvMin.y *= v;
            g.uvMax.y *= v;
        }
    }
    return true;
}

const std::vector<uint8_t>& FontAtlas::rgba() const {
    const std::lock_guard<std::mutex> lock(rasterMutex_);
    // valid() must stay free of locking, as one thread cannot take this mutex twice.
    if (rasterised_ || !valid()) return rgba_;
    rasterised_ = true;
    StartupPhase phase("fonts rasterised");
    std::vector<unsigned char> alpha(static_cast<size_t>(width_) * height_, 0);
    const std::array<int, glyphCount>& codepoints = CodepointList();
    for (const auto& face : faces_) {
        if (!face) continue;
        for (int g = 0; g < glyphCount; ++g) {
            const glm::ivec4& p = face->places[static_cast<size_t>(g)];
            if (p.z <= 0) continue;
            // The scale must be the one Bake measured with, or the glyph would not match its
            // place. Writing starts at the place's top left byte, and width_ is the step from one
            // row to the next.
            stbtt_MakeCodepointBitmap(&face->info, alpha.data() + static_cast<size_t>(p.y) * width_ + p.x,
                                      p.z, p.w, width_, face->scale, face->scale,
                                      codepoints[static_cast<size_t>(g)]);
        }
    }
    rgba_.resize(alpha.size() * 4);
    // Colour is white even where coverage is 0, so filtering at a glyph's edge blends alpha alone
    // and brings in no dark fringe.
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba_[i * 4 + 0] = rgba_[i * 4 + 1] = rgba_[i * 4 + 2] = 255;
        rgba_[i * 4 + 3] = alpha[i];
    }
    return rgba_;
}

bool FontAtlas::valid() const {
    return faces_[0] || faces_[1];
}

// With only the regular face loaded, bold text gets the regular one; null means that neither
// loaded.
const FontAtlas::Face* FontAtlas::FaceFor(bool bold) const {
    const Face* wanted = faces_[bold ? 1 : 0].get();
    return wanted ? wanted : faces_[bold ? 0 : 1].get();
}

// Gives a character's slot, or -1 when the atlas has none. The euro is ninth among the extras, so
// 95 + 96 + 8 = 199. The control codes 0x7F to 0x9F miss both blocks and end at -1 through the
// search.
int FontAtlas::IndexOf(char32_t c) const {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c - 0x20);
    if (c >= 0xA0 && c < 0x100) return asciiCount + static_cast<int>(c - 0xA0);
    const auto* end = std::end(extraCodepoints);
    const auto* it = std::lower_bound(std::begin(extraCodepoints), end, c);
    if (it == end || *it != c) return -1;
    return asciiCount + latinCount + static_cast<int>(it - std::begin(extraCodepoints));
}

const FontGlyph* FontAtlas::Find(char32_t codepoint, bool bold) const {
    const Face* face = FaceFor(bold);
    if (!face) return nullptr;
    int index = IndexOf(codepoint);
    // '?' is ASCII, slot 31, so the index is valid from here on.
    if (index < 0) index = IndexOf(U'?');
    return &face->glyphs[static_cast<size_t>(index)];
}

float FontAtlas::Kerning(char32_t left, char32_t right, bool bold) const {
    const Face* face = FaceFor(bold);
    if (!face) return 0.0f;
    // stb answers in font units, hence the same scale as for the advances.
    return stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(left), static_cast<int>(right)) *
           face->scale;
}

const FontMetrics& FontAtlas::metrics(bool bold) const {
    const Face* face = FaceFor(bold);
    return face ? face->metrics : fallbackMetrics;
}

} // namespace engine
