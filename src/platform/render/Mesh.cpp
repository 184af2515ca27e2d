/*
 * Builds boxes, spheres, capsules, cylinders and planes, and shares each through a per-engine
 * cache. A request writes its kind and measures into a key; cached() returns the mesh stored under
 * it or runs the shape's builder, which appends vertices and indices, then calls finish() to
 * settle winding and bounds. A builder with other than unit measures also asks its own factory for
 * the unit shape, so cached() is re-entered during a build. Unit measures skip that request, which
 * ends the recursion.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/scene/Engine.h"

namespace bk {

namespace {

// Atomic, so that meshes constructed on different threads still get different ids.
std::atomic<std::uint64_t> g_nextMeshId{1};

// An engine's generated shapes by kind and measures.
struct Cache {
    // The transparent std::less<> lets find() take a string_view, so a hit builds no std::string.
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
};

// A shape's kind and measures, written where no heap is needed: a stain or
// a spark asks for its mesh each time one is made in a fight.
struct Key {
    char text[160];
    std::string_view view() const { return text; }
};

// Writes, for example, "box 1 2 0.5". Five significant digits are kept, so 0.3 and 0.3000001 share
// a key, and with it whichever mesh was made first.
Key key(const char* kind, std::initializer_list<double> values) {
    Key k;
    int used = std::snprintf(k.text, sizeof k.text, "%s", kind);
    for (double v : values) {
        // snprintf returns the length it wanted, not what fitted; without this check the remaining
        // size would wrap round to a huge number.
        if (used < 0 || used >= int(sizeof k.text)) break;
        used += std::snprintf(k.text + used, sizeof k.text - std::size_t(used), " %.5g", v);
    }
    return k;
}

template <class Build>
std::shared_ptr<const Mesh> cached(Engine& engine, const Key& key, Build build) {
    auto& c = engine.state<Cache>().meshes;
    if (auto it = c.find(key.view()); it != c.end()) return it->second;
    auto m = std::make_shared<Mesh>();
    m->name = std::string(key.view());
    // May add the unit shape to this same map. The reference c survives that, since inserting into
    // a std::map moves nothing, and the lookup's iterator is no longer in use.
    build(*m);
    m->finish();
    c.emplace(m->name, m);
    return m;
}

// Maps a shape built along +y onto the asked axis (a cyclic swap keeps handedness).
Vec3 alongAxis(const Vec3& v, Mesh::Axis axis) {
    switch (axis) {
    case Mesh::Axis::X:
        return {v.y, v.z, v.x};
    case Mesh::Axis::Z:
        return {v.z, v.x, v.y};
    default:
        return v;
    }
}

// The corners must go round the edge, as the two triangles share the diagonal a-c. Either
// direction will do, because finish() turns the winding to match the normals.
void quad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A latitude-longitude sphere whose upper and lower halves are pushed apart
// by stretch along y: a sphere at 0, a capsule otherwise.
void roundShape(Mesh& m, float radius, float stretch, Mesh::Axis axis, int segments, int rings) {
    segments = std::max(segments, 3);
    int half = std::max(rings / 2, 1);
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    int rows = 0;
    for (int i = 0; i <= 2 * half; ++i) {
        // The equator row appears twice when stretched so the body is a straight band.
        int copies = (i == half && stretch > 0) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            float theta = kPi * float(i) / float(2 * half);
            float offset = (i < half || (i == half && copy == 0)) ? stretch : -stretch;
            // The last column repeats the first at a full turn, so each row holds segments + 1
            // vertices and the quads need no wrap-around.
            for (int j = 0; j <= segments; ++j) {
                float phi = 2 * kPi * float(j) / float(segments);
                Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                       std::sin(theta) * std::sin(phi)};
                Vec3 p = n * radius + Vec3(0, offset, 0);
                m.vertices.push_back({alongAxis(p, axis), alongAxis(n, axis)});
            }
            ++rows;
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    // Rows are counted as emitted: rings = 10 gives 11, or 12 with the doubled equator. At the
    // poles a row shrinks to a point, and finish() drops the triangles that collapse there.
    for (int r = 0; r + 1 < rows; ++r)
        for (int j = 0; j < segments; ++j) {
            std::uint32_t a = first + r * row + j;
            quad(m, a, a + row, a + row + 1, a + 1);
        }
}

// Makes m the given unit shape stretched by scale, unless it is that shape
// or flat along an axis (which the normals could not follow).
void stretchOf(Mesh& m, std::shared_ptr<const Mesh> unit, const Vec3& scale) {
    if (scale == Vec3(1) ||
        !(std::min({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}) > 1e-6f))
        return;
    m.unit = std::move(unit);
    m.unitScale = scale;
}

} // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// Relies on every index being within vertices and on the normals being set, since they decide
// which way a triangle faces. One or two indices left over at the end are dropped.
void Mesh::finish() {
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
        Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The cross product is twice the triangle's area long, so this compares a squared length
        // with an absolute limit, in the mesh's own units.
        if (glm::dot(face, face) < 1e-14f) continue;
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        kept.insert(kept.end(), {a, b, c});
    }
    indices = std::move(kept);
    // With no vertices the bounds keep their previous values.
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::shared_ptr<const Mesh> Mesh::box(Engine& engine, const Vec3& size) {
    return cached(engine, key("box", {size.x, size.y, size.z}), [&](Mesh& m) {
        Vec3 h = size * 0.5f;
        const Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        // Each face has four corners of its own, 24 in all, so that normals stay flat across the
        // edges. For n = (1, 0, 0), u is y and v is z, and the first corner is (1, -1, -1) * h.
        for (const Vec3& n : normals) {
            Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 v = glm::cross(n, u);
            auto base = static_cast<std::uint32_t>(m.vertices.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& c : corners) m.vertices.push_back({(n + u * c[0] + v * c[1]) * h, n});
            quad(m, base, base + 1, base + 2, base + 3);
        }
        if (size != Vec3(1)) stretchOf(m, box(engine, Vec3(1)), size);
    });
}

std::shared_ptr<const Mesh> Mesh::sphere(Engine& engine, float radius, int segments, int rings) {
    return cached(engine, key("sphere", {radius, double(segments), double(rings)}), [&](Mesh& m) {
        roundShape(m, radius, 0, Axis::Y, segments, rings);
        // The unit sphere has diameter 1, hence the factor 2 * radius: radius 2 gives a scale of
        // 4. Segments and rings carry over, so each tessellation has its own unit.
        if (radius != 0.5f) stretchOf(m, sphere(engine, 0.5f, segments, rings), Vec3(2 * radius));
    });
}

std::shared_ptr<const Mesh> Mesh::capsule(Engine& engine, float radius, float height, Axis axis,
                                          int segments, int rings) {
    // Half the straight part's length; a height below 2 * radius gives 0, a plain sphere.
    float stretch = std::max(height * 0.5f - radius, 0.0f);
    return cached(
        engine, key("capsule", {radius, height, double(axis), double(segments), double(rings)}),
        [&](Mesh& m) {
            roundShape(m, radius, stretch, axis, segments, rings);
            // Only a uniform stretch keeps the caps round.
            if (radius != 0.5f && radius > 0)
                stretchOf(m, capsule(engine, 0.5f, 0.5f * height / radius, axis, segments, rings),
                          Vec3(2 * radius));
        });
}

std::shared_ptr<const Mesh> Mesh::cylinder(Engine& engine, float radius, float height, Axis axis,
                                           int segments) {
    return cached(
        engine, key("cylinder", {radius, height, double(axis), double(segments)}), [&](Mesh& m) {
            segments = std::max(segments, 3);
            float h = height * 0.5f;
            auto side = static_cast<std::uint32_t>(m.vertices.size());
            for (int j = 0; j <= segments; ++j) {
                float phi = 2 * kPi * float(j) / float(segments);
                Vec3 n{std::cos(phi), 0, std::sin(phi)};
                m.vertices.push_back(
                    {alongAxis(n * radius + Vec3(0, h, 0), axis), alongAxis(n, axis)});
                m.vertices.push_back(
                    {alongAxis(n * radius - Vec3(0, h, 0), axis), alongAxis(n, axis)});
            }
            // Top vertices sit at even offsets and bottom ones at odd, so a to a + 3 span one side
            // panel.
            for (int j = 0; j < segments; ++j) {
                std::uint32_t a = side + 2 * j;
                quad(m, a, a + 1, a + 3, a + 2);
            }
            // The caps repeat the rim's positions because their normals point along the axis, not
            // outward.
            for (float sign : {1.0f, -1.0f}) {
                Vec3 n = alongAxis({0, sign, 0}, axis);
                auto centre = static_cast<std::uint32_t>(m.vertices.size());
                m.vertices.push_back({alongAxis({0, sign * h, 0}, axis), n});
                for (int j = 0; j <= segments; ++j) {
                    float phi = 2 * kPi * float(j) / float(segments);
                    Vec3 p{std::cos(phi) * radius, sign * h, std::sin(phi) * radius};
                    m.vertices.push_back({alongAxis(p, axis), n});
                }
                for (int j = 0; j < segments; ++j)
                    m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
            }
            // The unit has height 1, so the default height of 2 is already a stretch. The scale
            // turns with the axis: radius 1 and height 3 along X give (3, 2, 2).
            if (radius != 0.5f || height != 1)
                stretchOf(m, cylinder(engine, 0.5f, 1, axis, segments),
                          alongAxis({2 * radius, height, 2 * radius}, axis));
        });
}

std::shared_ptr<const Mesh> Mesh::plane(Engine& engine, const Vec2& size) {
    return cached(engine, key("plane", {size.x, size.y}), [&](Mesh& m) {
        Vec2 h = size * 0.5f;
        Vec3 n{0, 1, 0};
        m.vertices = {
            {{-h.x, 0, -h.y}, n}, {{h.x, 0, -h.y}, n}, {{h.x, 0, h.y}, n}, {{-h.x, 0, h.y}, n}};
        quad(m, 0, 1, 2, 3);
        // The y scale is 1, not the plane's thickness of 0, which stretchOf would refuse as flat.
        if (size != Vec2(1)) stretchOf(m, plane(engine, Vec2(1)), {size.x, 1, size.y});
    });
}

} // namespace bk
