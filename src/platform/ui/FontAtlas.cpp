#include "platform/ui/FontAtlas.h"

#include "platform/Log.h"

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
constexpr int atlasHeight = 1024;

// Sorted: IndexOf relies on it past the Latin-1 block.
constexpr char32_t extraCodepoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713,
};
constexpr int asciiCount = 0x7F - 0x20;   // ' ' .. '~'
constexpr int latinCount = 0x100 - 0xA0;  // no-break space .. y with diaeresis
constexpr int glyphCount = asciiCount + latinCount + static_cast<int>(std::size(extraCodepoints));

const std::array<int, glyphCount>& CodepointList() {
    static const std::array<int, glyphCount> list = [] {
        std::array<int, glyphCount> l{};
        int n = 0;
        for (int c = 0x20; c < 0x7F; ++c) l[n++] = c;
        for (int c = 0xA0; c < 0x100; ++c) l[n++] = c;
        for (char32_t c : extraCodepoints) l[n++] = static_cast<int>(c);
        return l;
    }();
    return list;
}

bool ReadFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

const FontMetrics fallbackMetrics{0.93f * FontAtlas::bakeEmPixels, -0.24f * FontAtlas::bakeEmPixels, 0.0f};
} // namespace

struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
    FontMetrics metrics;
    std::array<FontGlyph, glyphCount> glyphs{};
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

const FontAtlas& FontAtlas::Shared() {
    static const FontAtlas* shared = [] {
        auto* atlas = new FontAtlas(); // lives for the process: Apps come and go, the glyphs do not change
        atlas->Bake(regularFontPath, boldFontPath);
        return atlas;
    }();
    return *shared;
}

bool FontAtlas::Bake(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    faces_[0].reset();
    faces_[1].reset();
    rgba_.clear();
    width_ = height_ = 0;

    const std::filesystem::path paths[2] = {regular, bold};
    std::vector<unsigned char> alpha(static_cast<size_t>(atlasWidth) * atlasHeight, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), atlasWidth, atlasHeight, 0, 1, nullptr)) {
        Warning("the UI font atlas could not be set up; text will not be drawn");
        return false;
    }
    std::array<int, glyphCount> codepoints = CodepointList();
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        if (!ReadFile(paths[i], face->data)) {
            Warning("cannot read the UI font '" + paths[i].string() +
                    "' (the fonts-dejavu-core package provides it); the other face stands in for it");
            continue;
        }
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            Warning("the UI font '" + paths[i].string() + "' is not a TrueType font; the other face stands in for it");
            continue;
        }
        std::array<stbtt_packedchar, glyphCount> packed{};
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(bakeEmPixels);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = glyphCount;
        range.chardata_for_range = packed.data();
        if (!stbtt_PackFontRanges(&pack, face->data.data(), 0, &range, 1)) {
            Warning("the glyphs of '" + paths[i].string() + "' do not all fit in the UI font atlas; some will be blank");
        }
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, bakeEmPixels);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
        face->metrics = {ascent * face->scale, descent * face->scale, lineGap * face->scale};
        for (int g = 0; g < glyphCount; ++g) {
            const stbtt_packedchar& p = packed[static_cast<size_t>(g)];
            FontGlyph& out = face->glyphs[static_cast<size_t>(g)];
            out.uvMin = {p.x0 / float(atlasWidth), p.y0 / float(atlasHeight)};
            out.uvMax = {p.x1 / float(atlasWidth), p.y1 / float(atlasHeight)};
            // stb measures the box downwards from the baseline; widgets measure upwards.
            out.boxMin = {p.xoff, -p.yoff2};
            out.boxMax = {p.xoff2, -p.yoff};
            out.advance = p.xadvance;
        }
        faces_[i] = std::move(face);
    }
    stbtt_PackEnd(&pack);
    if (!faces_[0] && !faces_[1]) {
        Warning("no UI font could be read: text lays out but is not drawn");
        return false;
    }
    width_ = atlasWidth;
    height_ = atlasHeight;
    rgba_.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba_[i * 4 + 0] = rgba_[i * 4 + 1] = rgba_[i * 4 + 2] = 255;
        rgba_[i * 4 + 3] = alpha[i];
    }
    return true;
}

bool FontAtlas::valid() const { return faces_[0] || faces_[1]; }

const FontAtlas::Face* FontAtlas::FaceFor(bool bold) const {
    const Face* wanted = faces_[bold ? 1 : 0].get();
    return wanted ? wanted : faces_[bold ? 0 : 1].get();
}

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
    if (index < 0) index = IndexOf(U'?');
    return &face->glyphs[static_cast<size_t>(index)];
}

float FontAtlas::Kerning(char32_t left, char32_t right, bool bold) const {
    const Face* face = FaceFor(bold);
    if (!face) return 0.0f;
    return stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(left), static_cast<int>(right)) * face->scale;
}

const FontMetrics& FontAtlas::metrics(bool bold) const {
    const Face* face = FaceFor(bold);
    return face ? face->metrics : fallbackMetrics;
}

} // namespace engine
