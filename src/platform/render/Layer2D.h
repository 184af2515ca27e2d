#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace bk {

// A rectangle in screen pixels, origin at the top left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(const Vec2& p) const {
        return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h;
    }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

enum class TextAlign { Left, Center, Right };

// The screen-space layer drawn over the 3D scene: rectangles, circles,
// images and text in painter's order. Anything may add to it during a frame;
// the renderer draws it after the scene and empties it. Pure data: it works
// without a window, and tests can read back what was asked for.
class Layer2D {
public:
    struct Vertex {
        Vec2 position;
        Vec2 uv;             // into the batch's texture, or kPlainUv
        std::uint32_t color; // RGBA8, sRGB
    };
    // The uv of a plain colour's vertices: they ignore the texture, so that
    // shapes between images and text join their batch rather than break it.
    static constexpr Vec2 kPlainUv{-1, -1};
    struct Batch {
        std::shared_ptr<const Texture> texture; // null: plain colour alone
        std::uint32_t first = 0;                // vertex index
        std::uint32_t count = 0;
        Rect clip; // scissor in pixels
        bool clipped = false;
    };

    // Screen size in pixels; the renderer sets it each frame.
    void setSize(const Vec2& size) { size_ = size; }
    Vec2 size() const { return size_; }

    void rect(const Rect& r, const Vec4& color);
    void rectOutline(const Rect& r, const Vec4& color, float thickness = 1.0f);
    void circle(const Vec2& center, float radius, const Vec4& color, int segments = 40);
    void ring(const Vec2& center, float radius, float thickness, const Vec4& color,
              int segments = 48);
    void line(const Vec2& a, const Vec2& b, const Vec4& color, float thickness = 1.0f);
    // A slice of a disc between two angles in degrees, clockwise on screen
    // from straight up (a wheel's prize slot).
    void sector(const Vec2& center, float radius, float fromDegrees, float toDegrees,
                const Vec4& color, int segments = 12);
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec4& color);
    // Draws an image stretched over r, tinted; uv picks a part of it.
    void image(const Rect& r, std::shared_ptr<const Texture> texture, const Vec4& tint = Vec4(1),
               const Rect& uv = {0, 0, 1, 1});
    // Text with pos the top of the first line; lines split at '\n'. Returns
    // the size of the block.
    Vec2 text(const Vec2& pos, std::string_view text, float pixelSize, const Vec4& color,
              TextAlign align = TextAlign::Left, const Font* font = nullptr);
    Vec2 measureText(std::string_view text, float pixelSize, const Font* font = nullptr) const;
    // The block's height alone, which needs no layout.
    float textHeight(std::string_view text, float pixelSize, const Font* font = nullptr) const;

    // Limits what follows to r (intersected with any clip already pushed).
    void pushClip(const Rect& r);
    void popClip();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    bool empty() const { return vertices_.empty(); }
    void clear();

    static std::uint32_t pack(const Vec4& color);

private:
    Batch& batchFor(const std::shared_ptr<const Texture>& texture);
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    const Font& fontOr(const Font* font) const;

    Vec2 size_{1280, 720};
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Rect> clips_;
    // Loaded at the first text without a font of its own.
    mutable std::shared_ptr<Font> defaultFont_;
};

} // namespace bk
