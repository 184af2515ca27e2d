/*
 * Loads a TrueType file and turns UTF-8 text into textured quads with stb_truetype. Layout asks
 * for the atlas of the nearest whole pixel size, which is packed on first use and then kept, and
 * scales its glyph boxes to the exact size asked for. Vertical metrics are read from the font
 * itself and need no atlas.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace bk {

namespace {

// Latin-1 plus the few symbols an interface reaches for.
constexpr int kExtraCodepoints[] = {0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193,
                                    0x2605, 0x2713, 0x2715, 0x20AC, 0x2013, 0x2014};

// Decodes one UTF-8 sequence; malformed bytes come out as '?'.
int nextCodepoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow; -1 marks a continuation byte with no lead before
    // it.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // Keeps the lead byte's payload bits. For C3 A9 the mask is 1F, leaving 3, and the loop makes
    // 3 * 64 + 29 hex = E9.
    int cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call reads it as a start of
        // its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

int bucket(float pixelSize) {
    // Sizes within half a pixel share an atlas. The clamp bounds atlas memory: size 200 uses the
    // 160 atlas, and layout enlarges it by 1.25.
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 6, 160);
}

} // namespace

struct Font::Info {
    stbtt_fontinfo font;
};

struct Font::Baked {
    int size = 0;
    float scale = 0; // font units to pixels
    std::map<int, stbtt_packedchar> chars;
    std::shared_ptr<Texture> atlas;
};

// Defined here because Info and Baked are incomplete in the header, and unique_ptr needs the full
// types to delete them.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open font " + path);
    std::shared_ptr<Font> f(new Font());
    // stb_truetype keeps a pointer into these bytes and does not copy them, so data_ must stay
    // unchanged for as long as info_ is used.
    f->data_.assign(std::istreambuf_iterator<char>(in), {});
    f->info_ = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (f->data_.empty() || offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset))
        throw std::runtime_error("font " + path + " is not a TrueType font");
    return f;
}

std::shared_ptr<Font> Font::loadDefault() {
    return load(BK_FONT_PATH);
}

const Font::Baked& Font::baked(float pixelSize) const {
    int size = bucket(pixelSize);
    if (auto it = baked_.find(size); it != baked_.end()) return *it->second;

    auto b = std::make_unique<Baked>();
    b->size = size;
    b->scale = stbtt_ScaleForPixelHeight(&info_->font, float(size));

    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    // Extras the font lacks are left out, so layout shows '?' for them.
    for (int c : kExtraCodepoints)
        if (stbtt_FindGlyphIndex(&info_->font, c)) codepoints.push_back(c);

    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = float(size);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    // Estimates the atlas from a roomy cell per glyph. At size 16 a cell is 22, and about 200
    // glyphs need some 58,000 pixels, so width ends at 256 and height starts at 128.
    float cell = float(size) * 1.25f + 2;
    int width = 64;
    while (float(width) * float(width) < cell * cell * float(codepoints.size()) * 0.6f) width *= 2;
    int height = width / 2;
    std::vector<std::uint8_t> pixels;
    for (;;) {
        pixels.assign(std::size_t(width) * std::size_t(height), 0);
        stbtt_pack_context pc;
        // One pixel of padding keeps filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, pixels.data(), width, height, 0, 1, nullptr))
            throw std::runtime_error("font: out of memory packing an atlas");
        int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
        // A failed pack means the glyphs did not fit; the next round starts over with cleared
        // pixels and twice the height.
        height *= 2;
    }
    for (std::size_t i = 0; i < codepoints.size(); ++i) b->chars[codepoints[i]] = packed[i];
    b->atlas = std::make_shared<Texture>(width, height, 1, std::move(pixels));
    return *baked_.emplace(size, std::move(b)).first->second;
}

float Font::lineHeight(float pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    // Descent is negative below the baseline, so subtracting it adds to the height.
    return float(ascent - descent + gap) * stbtt_ScaleForPixelHeight(&info_->font, pixelSize);
}

float Font::ascent(float pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    return float(ascent) * stbtt_ScaleForPixelHeight(&info_->font, pixelSize);
}

Font::Line Font::layout(std::string_view text, float pixelSize, const Vec2& origin) const {
    const Baked& b = baked(pixelSize);
    // Atlases come in whole pixel sizes; the rest of the way is a scale.
    float k = pixelSize / float(b.size);
    Line line;
    line.atlas = b.atlas;
    line.size.y = lineHeight(pixelSize);
    float baseline = ascent(pixelSize);
    float x = 0;
    int previous = 0;
    // '?' lies in the ASCII range that is always baked, so this lookup cannot miss.
    const auto& qm = b.chars.find('?')->second;
    for (std::size_t i = 0; i < text.size();) {
        int cp = nextCodepoint(text, i);
        auto it = b.chars.find(cp);
        // The replacement also stands in for kerning, so the pair spacing matches the glyph drawn.
        if (it == b.chars.end()) cp = '?';
        const stbtt_packedchar& pc = it == b.chars.end() ? qm : it->second;
        if (previous)
            x += float(stbtt_GetCodepointKernAdvance(&info_->font, previous, cp)) * b.scale * k;
        previous = cp;
        // A space has an empty box: it makes no quad but still moves the pen.
        if (pc.x1 > pc.x0) {
            Quad q;
            q.p0 = origin + Vec2(x + pc.xoff * k, baseline + pc.yoff * k);
            q.p1 = origin + Vec2(x + pc.xoff2 * k, baseline + pc.yoff2 * k);
            q.uv0 = {float(pc.x0) / float(b.atlas->width()),
                     float(pc.y0) / float(b.atlas->height())};
            q.uv1 = {float(pc.x1) / float(b.atlas->width()),
                     float(pc.y1) / float(b.atlas->height())};
            line.quads.push_back(q);
        }
        x += pc.xadvance * k;
    }
    line.size.x = x;
    return line;
}

float Font::measureWidth(std::string_view text, float pixelSize) const {
    // Measures with a real layout, so kerning and replaced characters count just as when drawn.
    return layout(text, pixelSize).size.x;
}

} // namespace bk
