/*
 * Turns simple shapes into pairs of coloured vertices, two per line segment, appended to one
 * shared list. Straight edges go through line(), which packs the colour itself; curves go through
 * circle(), which takes a colour already packed. The list grows until clear() is called.
 */
#include "platform/render/DebugDraw.h"

#include <cmath>

#include "platform/render/Layer2D.h"

namespace bk {

namespace {
constexpr int kCircleSegments = 24;

Vec3 axisVector(int axis) {
    return axis == 0 ? kRight : axis == 2 ? kForward : kUp;
}
} // namespace

void DebugDraw::line(const Vec3& a, const Vec3& b, const Vec4& color) {
    std::uint32_t c = Layer2D::pack(color);
    vertices_.push_back({a, c});
    vertices_.push_back({b, c});
}

void DebugDraw::cross(const Vec3& p, float s, const Vec4& color) {
    line(p - Vec3(s, 0, 0), p + Vec3(s, 0, 0), color);
    line(p - Vec3(0, s, 0), p + Vec3(0, s, 0), color);
    line(p - Vec3(0, 0, s), p + Vec3(0, 0, s), color);
}

void DebugDraw::axes(const Vec3& o, const Quat& q, float s) {
    line(o, o + q * kRight * s, {1, 0.2f, 0.2f, 1});
    line(o, o + q * kUp * s, {0.2f, 1, 0.2f, 1});
    line(o, o + q * kForward * s, {0.3f, 0.5f, 1, 1});
}

void DebugDraw::wireBox(const Vec3& c, const Quat& q, const Vec3& h, const Vec4& color) {
    Vec3 corner[8];
    // Each bit of i picks the sign on one axis: 1 for x, 2 for y, 4 for z. Corner 5 is thus +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i)
        corner[i] = c + q * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Corners joined by an edge differ in one bit, so the rows run along x, then y, then z;
    // renumbering the corners would break this table.
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : edges) line(corner[e[0]], corner[e[1]], color);
}

void DebugDraw::circle(const Vec3& c, const Vec3& u, const Vec3& v, float r, std::uint32_t color,
                       float from, float to) {
    Vec3 prev = c + (u * std::cos(from) + v * std::sin(from)) * r;
    for (int i = 1; i <= kCircleSegments; ++i) {
        // The angle comes from i and not from a running sum, so rounding errors do not pile up and
        // a full circle closes.
        float a = from + (to - from) * float(i) / float(kCircleSegments);
        Vec3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
        vertices_.push_back({prev, color});
        vertices_.push_back({p, color});
        prev = p;
    }
}

void DebugDraw::wireSphere(const Vec3& c, const Quat& q, float r, const Vec4& color) {
    std::uint32_t k = Layer2D::pack(color);
    Vec3 x = q * kRight, y = q * kUp, z = q * kForward;
    circle(c, x, y, r, k);
    circle(c, y, z, r, k);
    circle(c, z, x, r, k);
}

void DebugDraw::wireCapsule(const Vec3& c, const Quat& q, float r, float height, int axis,
                            const Vec4& color) {
    std::uint32_t k = Layer2D::pack(color);
    Vec3 a = q * axisVector(axis);
    // The other two axes follow in cyclic order: for axis 1, u is z and v is x.
    Vec3 u = q * axisVector((axis + 1) % 3), v = q * axisVector((axis + 2) % 3);
    // The caps count towards the height: height 2 with r 0.5 puts the cap centres 0.5 from the
    // middle. A height below 2r gives 0, which draws a sphere.
    float half = std::max(height * 0.5f - r, 0.0f);
    Vec3 top = c + a * half, bottom = c - a * half;
    circle(top, u, v, r, k);
    circle(bottom, u, v, r, k);
    for (const Vec3& side : {u, v}) {
        // From 0 to pi the sine is positive, so the arc bulges along +a; the bottom one takes the
        // other half and bulges along -a.
        circle(top, side, a, r, k, 0, kPi);
        circle(bottom, side, a, r, k, kPi, 2 * kPi);
        line(top + side * r, bottom + side * r, color);
        line(top - side * r, bottom - side * r, color);
    }
}

void DebugDraw::wireCylinder(const Vec3& c, const Quat& q, float r, float height, int axis,
                             const Vec4& color) {
    std::uint32_t k = Layer2D::pack(color);
    Vec3 a = q * axisVector(axis);
    Vec3 u = q * axisVector((axis + 1) % 3), v = q * axisVector((axis + 2) % 3);
    // No caps here, so the ends lie at the full half height.
    Vec3 top = c + a * (height * 0.5f), bottom = c - a * (height * 0.5f);
    circle(top, u, v, r, k);
    circle(bottom, u, v, r, k);
    for (const Vec3& side : {u, v, -u, -v}) line(top + side * r, bottom + side * r, color);
}

} // namespace bk
