#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

class Engine;

// Triangle mesh in local space. Generated shapes are shared: asking twice for
// the same shape returns the same mesh, which is what lets the renderer draw
// every copy of a body part in one instanced call.
class Mesh {
public:
    struct Vertex {
        Vec3 position;
        Vec3 normal;
    };
    enum class Axis { X = 0, Y = 1, Z = 2 };

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, wound outward
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};
    // A generated shape is the unit one of its kind (and proportions, for a
    // capsule) stretched by unitScale; the renderer draws it as that, so that
    // boxes of every size, say, go in one instanced call. Empty for the unit
    // shapes themselves and for meshes built by hand.
    std::shared_ptr<const Mesh> unit;
    Vec3 unitScale{1};

    // Unique per mesh for the lifetime of the process (GPU caches key on it).
    std::uint64_t id() const { return id_; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // The generated shapes, each made once per engine and shape and shared
    // from then on by that engine's objects.
    // A box of the given full size, centred on the origin.
    static std::shared_ptr<const Mesh> box(Engine& engine, const Vec3& size = Vec3(1));
    static std::shared_ptr<const Mesh> sphere(Engine& engine, float radius = 0.5f,
                                              int segments = 20, int rings = 14);
    // Height is the full length including both caps (at least 2 × radius).
    static std::shared_ptr<const Mesh> capsule(Engine& engine, float radius = 0.5f,
                                               float height = 2.0f, Axis axis = Axis::Y,
                                               int segments = 14, int rings = 10);
    static std::shared_ptr<const Mesh> cylinder(Engine& engine, float radius = 0.5f,
                                                float height = 2.0f, Axis axis = Axis::Y,
                                                int segments = 20);
    // A flat rectangle in the x-z plane facing +y.
    static std::shared_ptr<const Mesh> plane(Engine& engine, const Vec2& size = Vec2(10));

    // Fixes winding so every triangle faces along its vertex normals, drops
    // degenerate triangles and computes the bounds. Call after building by hand.
    void finish();

    Mesh();

private:
    std::uint64_t id_;
};

} // namespace bk
