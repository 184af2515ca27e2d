#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bk {

// A TrueType font rasterised into coverage atlases, one per pixel size, on
// first use. Layout and measuring need no GL, so the interface can lay out
// text in headless runs.
class Font {
public:
    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    static std::shared_ptr<Font> load(const std::string& path);
    // DejaVu Sans, loaded afresh: its sizes are baked as they are first
    // drawn, so each owner (a 2D layer) keeps its own.
    static std::shared_ptr<Font> loadDefault();

    struct Quad {
        Vec2 p0, p1;   // pixels, y down
        Vec2 uv0, uv1; // in the atlas
    };
    struct Line {
        std::vector<Quad> quads;
        std::shared_ptr<const Texture> atlas;
        Vec2 size{0}; // advance width and line height
    };

    // Lays out one line of UTF-8 text (no line breaks) with its top-left corner
    // at origin. Characters the font lacks show as '?'.
    Line layout(std::string_view text, float pixelSize, const Vec2& origin = Vec2(0)) const;
    float measureWidth(std::string_view text, float pixelSize) const;
    float lineHeight(float pixelSize) const;
    float ascent(float pixelSize) const;

    ~Font();

private:
    struct Baked;
    Font() = default;
    const Baked& baked(float pixelSize) const;

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    mutable std::map<int, std::unique_ptr<Baked>> baked_;
};

} // namespace bk
