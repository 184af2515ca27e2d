/*
 * Gathers 2D shapes, images and text as triangles in one vertex list, in drawing order, split into
 * batches by texture and clip rectangle. Each drawing method first calls batchFor to choose the
 * batch, then adds its triangles, which are counted on the last batch. Later shapes therefore lie
 * over earlier ones. Clips form a stack whose top applies to whatever is drawn next. Text is laid
 * out by Font, with a default font loaded when first needed.
 */
#include "platform/render/Layer2D.h"

#include <algorithm>
#include <cmath>

namespace bk {

std::uint32_t Layer2D::pack(const Vec4& color) {
    // Clamping first keeps an overbright channel from spilling into the next byte. Red takes the
    // lowest byte: opaque red packs to 0xFF0000FF.
    auto b = [](float v) { return std::uint32_t(std::lround(clamp01(v) * 255.0f)); };
    return b(color.r) | (b(color.g) << 8) | (b(color.b) << 16) | (b(color.a) << 24);
}

const Font& Layer2D::fontOr(const Font* font) const {
    if (font) return *font;
    // Loaded on first use, so a layer that draws or measures no default text never reads the font
    // file.
    if (!defaultFont_) defaultFont_ = Font::loadDefault();
    return *defaultFont_;
}

Layer2D::Batch& Layer2D::batchFor(const std::shared_ptr<const Texture>& texture) {
    bool clipped = !clips_.empty();
    Rect clip = clipped ? clips_.back() : Rect{};
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        bool sameClip = last.clipped == clipped &&
                        (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                      last.clip.w == clip.w && last.clip.h == clip.h));
        // A plain shape passes no texture and can join a textured batch, as its vertices carry
        // kPlainUv. A panel, its text and another panel under one clip thus share a single batch.
        if (sameClip && (!texture || last.texture == texture)) return last;
        // So far this batch holds only plain shapes, so it can take on the texture without
        // changing them.
        if (sameClip && !last.texture) {
            last.texture = texture;
            return last;
        }
    }
    Batch b;
    b.texture = texture;
    // The new batch starts where the vertices now end, so its triangles must be added before
    // another batch is opened.
    b.first = static_cast<std::uint32_t>(vertices_.size());
    b.clip = clip;
    b.clipped = clipped;
    batches_.push_back(b);
    return batches_.back();
}

void Layer2D::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
    // Needs a batch to exist: callers must have called batchFor first, or back() would be read on
    // an empty list.
    batches_.back().count += 3;
}

void Layer2D::rect(const Rect& r, const Vec4& color) {
    // Empty and fully transparent shapes leave before batchFor, so they open no batch.
    if (r.w <= 0 || r.h <= 0 || color.a <= 0) return;
    batchFor(nullptr);
    std::uint32_t c = pack(color);
    Vertex a{{r.x, r.y}, kPlainUv, c}, b{{r.x + r.w, r.y}, kPlainUv, c};
    Vertex d{{r.x, r.y + r.h}, kPlainUv, c}, e{{r.x + r.w, r.y + r.h}, kPlainUv, c};
    triangle(a, b, e);
    triangle(a, e, d);
}

void Layer2D::rectOutline(const Rect& r, const Vec4& color, float t) {
    rect({r.x, r.y, r.w, t}, color);
    rect({r.x, r.y + r.h - t, r.w, t}, color);
    // The sides stop short of the top and bottom strips, so translucent corners are not blended
    // twice. With height 20 and t 2 they are 16 high; when t is over half the height this goes
    // negative and rect draws nothing.
    rect({r.x, r.y + t, t, r.h - 2 * t}, color);
    rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Layer2D::circle(const Vec2& center, float radius, const Vec4& color, int segments) {
    if (radius <= 0 || color.a <= 0) return;
    batchFor(nullptr);
    std::uint32_t c = pack(color);
    // Fewer than 8 segments would hardly look round, so smaller requests are raised.
    segments = std::max(segments, 8);
    Vertex mid{center, kPlainUv, c};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments);
        float a1 = 2 * kPi * float(i + 1) / float(segments);
        triangle(mid, {center + radius * Vec2(std::cos(a0), std::sin(a0)), kPlainUv, c},
                 {center + radius * Vec2(std::cos(a1), std::sin(a1)), kPlainUv, c});
    }
}

void Layer2D::sector(const Vec2& center, float radius, float fromDegrees, float toDegrees,
                     const Vec4& color, int segments) {
    // An empty or reversed range draws nothing, so a progress dial at zero needs no special case.
    if (radius <= 0 || color.a <= 0 || toDegrees <= fromDegrees) return;
    batchFor(nullptr);
    std::uint32_t c = pack(color);
    segments = std::max(segments, 1);
    // Screen y points down: straight up is -y, clockwise is +x from there.
    auto at = [&](float deg) {
        float a = deg * kDeg2Rad;
        // Sine and cosine trade places to start from the top: 0 degrees gives (0, -1), 90 gives
        // (1, 0), to the right.
        return Vertex{center + radius * Vec2(std::sin(a), -std::cos(a)), kPlainUv, c};
    };
    Vertex mid{center, kPlainUv, c};
    for (int i = 0; i < segments; ++i) {
        float a0 = fromDegrees + (toDegrees - fromDegrees) * float(i) / float(segments);
        float a1 = fromDegrees + (toDegrees - fromDegrees) * float(i + 1) / float(segments);
        triangle(mid, at(a0), at(a1));
    }
}

void Layer2D::triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec4& color) {
    if (color.a <= 0) return;
    batchFor(nullptr);
    std::uint32_t k = pack(color);
    triangle({a, kPlainUv, k}, {b, kPlainUv, k}, {c, kPlainUv, k});
}

void Layer2D::ring(const Vec2& center, float radius, float thickness, const Vec4& color,
                   int segments) {
    if (radius <= 0 || thickness <= 0 || color.a <= 0) return;
    batchFor(nullptr);
    std::uint32_t c = pack(color);
    // A thickness beyond the radius gives inner 0, and the ring becomes a full disc.
    float inner = std::max(radius - thickness, 0.0f);
    segments = std::max(segments, 8);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments);
        float a1 = 2 * kPi * float(i + 1) / float(segments);
        Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        Vertex o0{center + d0 * radius, kPlainUv, c}, o1{center + d1 * radius, kPlainUv, c};
        Vertex i0{center + d0 * inner, kPlainUv, c}, i1{center + d1 * inner, kPlainUv, c};
        triangle(o0, o1, i1);
        triangle(o0, i1, i0);
    }
}

void Layer2D::line(const Vec2& a, const Vec2& b, const Vec4& color, float thickness) {
    Vec2 d = b - a;
    float len = glm::length(d);
    // Equal end points give no direction, and the division by len below would fail.
    if (len <= 0 || color.a <= 0) return;
    batchFor(nullptr);
    // A normal of half the thickness, added on one side and subtracted on the other, gives the
    // full width. From (0, 0) to (10, 0) with thickness 2, n is (0, 1) and the quad spans y -1 to
    // 1.
    Vec2 n = Vec2(-d.y, d.x) / len * (thickness * 0.5f);
    std::uint32_t c = pack(color);
    Vertex p0{a + n, kPlainUv, c}, p1{b + n, kPlainUv, c}, p2{b - n, kPlainUv, c},
        p3{a - n, kPlainUv, c};
    triangle(p0, p1, p2);
    triangle(p0, p2, p3);
}

void Layer2D::image(const Rect& r, std::shared_ptr<const Texture> texture, const Vec4& tint,
                    const Rect& uv) {
    // A null texture must stop here: batchFor would take it for a plain shape.
    if (!texture || r.w <= 0 || r.h <= 0 || tint.a <= 0) return;
    batchFor(texture);
    std::uint32_t c = pack(tint);
    Vertex a{{r.x, r.y}, {uv.x, uv.y}, c}, b{{r.x + r.w, r.y}, {uv.x + uv.w, uv.y}, c};
    Vertex d{{r.x, r.y + r.h}, {uv.x, uv.y + uv.h}, c};
    Vertex e{{r.x + r.w, r.y + r.h}, {uv.x + uv.w, uv.y + uv.h}, c};
    triangle(a, b, e);
    triangle(a, e, d);
}

Vec2 Layer2D::text(const Vec2& pos, std::string_view text, float pixelSize, const Vec4& color,
                   TextAlign align, const Font* font) {
    const Font& f = fontOr(font);
    std::uint32_t c = pack(color);
    Vec2 block{0, 0};
    float y = pos.y;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view lineText =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // Laid out once at the origin: its width places it, then its quads
        // move to the rounded corner (the same sums a layout there makes).
        Font::Line line = f.layout(lineText, pixelSize);
        float width = line.size.x;
        float x = align == TextAlign::Left     ? pos.x
                  : align == TextAlign::Center ? pos.x - width * 0.5f
                                               : pos.x - width;
        // Whole-pixel corners keep glyphs sharp. Only the drawn corner is rounded; y itself adds
        // up unrounded, so line spacing does not drift.
        Vec2 origin{std::round(x), std::round(y)};
        // Invisible text is still measured, so the returned block does not depend on the colour.
        if (color.a > 0 && !line.quads.empty()) {
            batchFor(line.atlas);
            for (const Font::Quad& q : line.quads) {
                Vec2 p0 = origin + q.p0, p1 = origin + q.p1;
                Vertex a{p0, q.uv0, c}, b{{p1.x, p0.y}, {q.uv1.x, q.uv0.y}, c};
                Vertex d{{p0.x, p1.y}, {q.uv0.x, q.uv1.y}, c}, e{p1, q.uv1, c};
                triangle(a, b, e);
                triangle(a, e, d);
            }
        }
        block.x = std::max(block.x, width);
        block.y += line.size.y;
        y += line.size.y;
        // Tested after the line is added, so empty text counts as one line and a trailing newline
        // adds an empty one. textHeight and measureText follow the same rule and must stay in
        // step.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return block;
}

float Layer2D::textHeight(std::string_view text, float pixelSize, const Font* font) const {
    const Font& f = fontOr(font);
    float height = 0;
    std::size_t start = 0;
    for (;;) {
        // Height depends only on the number of lines, so no glyph is laid out here.
        height += f.lineHeight(pixelSize);
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return height;
}

Vec2 Layer2D::measureText(std::string_view text, float pixelSize, const Font* font) const {
    const Font& f = fontOr(font);
    Vec2 block{0, 0};
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        block.x = std::max(
            block.x,
            f.measureWidth(text.substr(start, end == std::string_view::npos ? end : end - start),
                           pixelSize));
        block.y += f.lineHeight(pixelSize);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return block;
}

void Layer2D::pushClip(const Rect& r) {
    // A nested clip can only shrink its parent. Inside x 0 to 100, a clip from 80 with width 50
    // becomes 80 with width 20.
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
        // Clips that do not overlap give a zero size, not a negative one, and are still pushed so
        // that each push keeps its matching pop.
        c = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    clips_.push_back(c);
}

void Layer2D::popClip() {
    // A pop too many is ignored.
    if (!clips_.empty()) clips_.pop_back();
}

void Layer2D::clear() {
    vertices_.clear();
    batches_.clear();
    // Clips left open are dropped too, so they do not carry over into what is drawn next. The
    // default font stays loaded with its baked sizes.
    clips_.clear();
}

} // namespace bk
