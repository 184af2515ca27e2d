/*
 * Checks the geometry the Mesh factories build: winding, unit normals and bounds for a table of
 * shapes, the sharing of equal shapes, the capsule's least length and the clean-up done by
 * finish(). The factories take an Engine, so the tests that use them make one first and ask for
 * their meshes through it. The last test fills a Mesh by hand and needs no engine.
 */
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

struct ShapeCase {
    const char* label;
    std::shared_ptr<const Mesh> mesh;
    Vec3 expectedMin, expectedMax;
};

// Sizes are full extents about the origin, so the expected bounds are half of them: a box 2 wide
// spans -1 to 1. A capsule's length includes its caps: 1.5 reaches 0.75 each way along its axis,
// not 0.75 plus the radius.
std::vector<ShapeCase> shapes(Engine& engine) {
    return {
        {"box", Mesh::box(engine, {2, 1, 0.5f}), {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}},
        {"sphere", Mesh::sphere(engine, 0.7f), Vec3(-0.7f), Vec3(0.7f)},
        {"capsule y",
         Mesh::capsule(engine, 0.25f, 1.5f),
         {-0.25f, -0.75f, -0.25f},
         {0.25f, 0.75f, 0.25f}},
        {"capsule x",
         Mesh::capsule(engine, 0.25f, 1.5f, Mesh::Axis::X),
         {-0.75f, -0.25f, -0.25f},
         {0.75f, 0.25f, 0.25f}},
        {"capsule z",
         Mesh::capsule(engine, 0.25f, 1.5f, Mesh::Axis::Z),
         {-0.25f, -0.25f, -0.75f},
         {0.25f, 0.25f, 0.75f}},
        {"cylinder z",
         Mesh::cylinder(engine, 0.4f, 1.0f, Mesh::Axis::Z),
         {-0.4f, -0.4f, -0.5f},
         {0.4f, 0.4f, 0.5f}},
        {"plane", Mesh::plane(engine, {4, 6}), {-2, 0, -3}, {2, 0, 3}},
    };
}

// Convex shapes centred on the origin: every triangle must face away from the
// centre, or the renderer's back-face culling would show the inside.
TEST(Mesh, GeneratedShapesFaceOutwardWithTheAskedBounds) {
    Engine engine;
    for (const auto& s : shapes(engine)) {
        SCOPED_TRACE(s.label);
        const Mesh& m = *s.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        // The loop below reads t + 1 and t + 2, so a count that is no multiple of three would run
        // past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3& a = m.vertices.at(m.indices[t]).position;
            const Vec3& b = m.vertices.at(m.indices[t + 1]).position;
            const Vec3& c = m.vertices.at(m.indices[t + 2]).position;
            Vec3 face = glm::cross(b - a, c - a);
            Vec3 centroid = (a + b + c) / 3.0f;
            // The plane goes through the origin, where the dot product with the centroid is 0
            // whichever way a triangle faces. Its upward side is checked instead.
            if (s.label == std::string("plane"))
                EXPECT_GT(face.y, 0) << "triangle " << t / 3;
            else
                EXPECT_GT(glm::dot(face, centroid), 0) << "triangle " << t / 3;
        }
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Round shapes are polygons: their bounds may fall short by the chord's sag.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin[k], s.expectedMin[k], 0.01f);
            EXPECT_NEAR(m.boundsMax[k], s.expectedMax[k], 0.01f);
            EXPECT_GE(m.boundsMin[k], s.expectedMin[k] - 1e-5f);
            EXPECT_LE(m.boundsMax[k], s.expectedMax[k] + 1e-5f);
        }
    }
}

TEST(Mesh, SameShapeIsSharedSoItCanBeInstanced) {
    Engine engine;
    // Both temporaries live until the comparison is done, so in the next line a second mesh cannot
    // take over a freed address and look the same.
    EXPECT_EQ(Mesh::capsule(engine, 0.1f, 0.5f).get(), Mesh::capsule(engine, 0.1f, 0.5f).get());
    EXPECT_NE(Mesh::capsule(engine, 0.1f, 0.5f).get(), Mesh::capsule(engine, 0.1f, 0.6f).get());
    EXPECT_NE(Mesh::box(engine, Vec3(1)).get(), Mesh::sphere(engine, 0.5f).get());
    EXPECT_NE(Mesh::box(engine, Vec3(1))->id(), Mesh::box(engine, Vec3(2))->id());
}

TEST(Mesh, CapsuleNeverShorterThanItsDiameter) {
    Engine engine;
    // Two caps of radius 0.5 already need 1.0, so the length of 0.2 asked for gives way.
    auto m = Mesh::capsule(engine, 0.5f, 0.2f);
    EXPECT_NEAR(m->boundsMax.y - m->boundsMin.y, 1.0f, 1e-4f);
}

TEST(Mesh, FinishTurnsInwardTrianglesAndDropsDegenerateOnes) {
    Mesh m;
    Vec3 n{0, 1, 0};
    // Triangle 0, 1, 2 has the cross product (0, -1, 0), against its normals, and must be turned.
    // Triangle 0, 1, 3 lies on the x axis with no area and must go.
    m.vertices = {{{0, 0, 0}, n}, {{1, 0, 0}, n}, {{0, 0, 1}, n}, {{2, 0, 0}, n}};
    m.indices = {0, 1, 2, 0, 1, 3};
    m.finish();
    ASSERT_EQ(m.triangleCount(), 1u);
    Vec3 face = glm::cross(m.vertices[m.indices[1]].position - m.vertices[m.indices[0]].position,
                           m.vertices[m.indices[2]].position - m.vertices[m.indices[0]].position);
    EXPECT_GT(face.y, 0);
}

} // namespace
} // namespace bk
