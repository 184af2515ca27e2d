#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

// World-space lines drawn over the scene for one frame (the debug overlay,
// or a developer chasing a bug). Pure data; the renderer draws and clears it.
class DebugDraw {
public:
    struct Vertex {
        Vec3 position;
        std::uint32_t color; // RGBA8
    };

    void line(const Vec3& a, const Vec3& b, const Vec4& color);
    void cross(const Vec3& p, float size, const Vec4& color);
    // Red x, green y, blue z of a frame.
    void axes(const Vec3& origin, const Quat& rotation, float size);
    void wireBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents,
                 const Vec4& color);
    void wireSphere(const Vec3& center, const Quat& rotation, float radius, const Vec4& color);
    // axis 0, 1, 2 = the capsule's local x, y, z; height includes both caps.
    void wireCapsule(const Vec3& center, const Quat& rotation, float radius, float height, int axis,
                     const Vec4& color);
    void wireCylinder(const Vec3& center, const Quat& rotation, float radius, float height,
                      int axis, const Vec4& color);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    void clear() { vertices_.clear(); }

private:
    void circle(const Vec3& center, const Vec3& u, const Vec3& v, float radius, std::uint32_t color,
                float from = 0, float to = 2 * kPi);
    std::vector<Vertex> vertices_;
};

} // namespace bk
