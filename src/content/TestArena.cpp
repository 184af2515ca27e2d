#include "content/TestArena.h"

#include <string>

#include "content/RollingResistance.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace bk {

namespace {

// Picks both the mesh and the collider. No prop in the table is a cylinder; the posts of the level
// are.
enum class Shape { Box, Sphere, Capsule, Cylinder };

struct PropSpec {
    const char* name;
    Shape shape;
    Vec3 size; // box: full size; sphere: x radius; capsule, cylinder: x radius, y height
    Vec3 position;
    // Angles in degrees.
    Vec3 euler;
    Vec3 color;
    // Read only by buildProps, which gives its objects a body.
    float mass;
};

// Crates dropped one above the other settle into a tower; the rest tumble
// off the ramp or land loose on the floor.
// clang-format off
const PropSpec kProps[] = {
    {"Crate 1", Shape::Box,     {1.0f, 1.0f, 1.0f},  {-3.0f, 0.8f, 2.0f},  {0, 0, 0},    {0.86f, 0.47f, 0.2f},  8},
    {"Crate 2", Shape::Box,     {1.0f, 1.0f, 1.0f},  {-3.0f, 2.2f, 2.0f},  {0, 12, 0},   {0.93f, 0.66f, 0.25f}, 8},
    {"Crate 3", Shape::Box,     {1.0f, 1.0f, 1.0f},  {-3.0f, 3.6f, 2.0f},  {0, -8, 0},   {0.86f, 0.47f, 0.2f},  8},
    {"Crate 4", Shape::Box,     {0.7f, 0.7f, 0.7f},  {-3.0f, 5.0f, 2.0f},  {0, 30, 0},   {0.95f, 0.8f, 0.35f},  4},
    {"Ball 1",  Shape::Sphere,  {0.45f, 0, 0},       {0.4f, 6.0f, 5.5f},   {0, 0, 0},    {0.85f, 0.18f, 0.2f},  3},
    {"Ball 2",  Shape::Sphere,  {0.35f, 0, 0},       {0.6f, 4.0f, 0.0f},   {0, 0, 0},    {0.2f, 0.45f, 0.9f},   2},
    {"Ball 3",  Shape::Sphere,  {0.6f, 0, 0},        {4.5f, 3.0f, 1.0f},   {0, 0, 0},    {0.98f, 0.85f, 0.2f},  5},
    {"Box 1",   Shape::Box,     {0.8f, 0.8f, 0.8f},  {2.2f, 2.5f, -1.5f},  {20, 35, 10}, {0.25f, 0.6f, 0.55f},  6},
    {"Box 2",   Shape::Box,     {0.6f, 0.6f, 0.6f},  {2.3f, 4.0f, -1.3f},  {0, 10, 30},  {0.3f, 0.7f, 0.62f},   4},
    {"Pill 1",  Shape::Capsule, {0.3f, 1.6f, 0},     {-1.0f, 3.5f, -1.0f}, {35, 20, 80}, {0.6f, 0.35f, 0.85f},  4},
    {"Pill 2",  Shape::Capsule, {0.25f, 1.2f, 0},    {-1.2f, 1.5f, 5.5f},  {0, 30, 90},  {0.9f, 0.4f, 0.65f},   3},
    {"Plank",   Shape::Box,     {2.2f, 0.2f, 0.5f},  {3.2f, 3.5f, 6.5f},   {0, 40, 0},   {0.65f, 0.5f, 0.35f},  5},
};
// clang-format on

std::shared_ptr<const Mesh> meshFor(Engine& engine, const PropSpec& p) {
    // The size goes into the mesh rather than the transform's scale, so addCollider can use the
    // same numbers unchanged.
    switch (p.shape) {
    case Shape::Box:
        return Mesh::box(engine, p.size);
    case Shape::Sphere:
        return Mesh::sphere(engine, p.size.x);
    case Shape::Capsule:
        return Mesh::capsule(engine, p.size.x, p.size.y);
    case Shape::Cylinder:
        return Mesh::cylinder(engine, p.size.x, p.size.y);
    }
    // Reached only by a value outside the enumerators; it gives every path a mesh.
    return Mesh::box(engine, p.size);
}

void addCollider(SceneObject& o, const PropSpec& p) {
    switch (p.shape) {
    case Shape::Box:
        o.addComponent<BoxCollider>().size = p.size;
        break;
    case Shape::Sphere:
        o.addComponent<SphereCollider>().radius = p.size.x;
        break;
    case Shape::Capsule:
    case Shape::Cylinder: {
        // No cylinder shape in the physics: a capsule of the same length stands in.
        auto& c = o.addComponent<CapsuleCollider>();
        // A post is therefore drawn with flat ends but collides with rounded ones.
        c.radius = p.size.x;
        c.height = p.size.y;
        break;
    }
    }
}

// A static box of the level: drawn and solid.
SceneObject& solid(Scene& scene, const std::string& name, const Vec3& size, const Vec3& position,
                   const Quat& rotation, const Vec3& color) {
    SceneObject& o = scene.createObject(name);
    o.transform().setPositionAndRotation(position, rotation);
    o.addComponent<MeshRenderer>(Mesh::box(scene.engine(), size), Material::ofColor(color, 0.05f));
    // With no RigidBody added, the box stays where it is put.
    o.addComponent<BoxCollider>().size = size;
    return o;
}

void buildFloor(Scene& scene) {
    float h = TestArena::kFloorHalfSize;
    // One unit thick and centred at -0.5, so the top face lies at y = 0, the height that
    // everything else in the level is measured from.
    SceneObject& floor =
        solid(scene, "Floor", {2 * h, 1, 2 * h}, {0, -0.5f, 0}, kIdentity, {0.62f, 0.66f, 0.6f});
    // The floor has nothing under it to shade; keeping it out of the shadow
    // map saves filling the whole map every frame.
    floor.getComponent<MeshRenderer>()->castShadows = false;
    int ground = scene.engine().layers.nameToLayer("Ground");
    // A negative number is taken as no such layer, and the floor keeps the layer it was created
    // with.
    if (ground >= 0) floor.layer = ground;
    // Darker tiles laid on the floor give the eye a scale and a sense of depth.
    auto tile = Mesh::plane(scene.engine(), Vec2(2.0f));
    SceneObject& tiles = scene.createObject("Floor Tiles");
    for (int x = 0; x < int(h); ++x)
        for (int z = 0; z < int(h); ++z) {
            // Skipping odd sums leaves a checkerboard. Centres are 2 apart from -h + 1: with h at
            // 10 they would run -9, -7 and so on to 9.
            if ((x + z) % 2) continue;
            SceneObject& t = tiles.createChild("Tile");
            // Raised a hair above the floor, as two surfaces at the same height would flicker.
            // Tiles have no collider, so bodies still rest on the floor itself.
            t.transform().setLocalPosition({-h + 1 + 2 * x, 0.004f, -h + 1 + 2 * z});
            auto& mr =
                t.addComponent<MeshRenderer>(tile, Material::ofColor({0.53f, 0.58f, 0.52f}, 0.02f));
            mr.castShadows = false;
        }
    const Vec3 rim{0.78f, 0.76f, 0.7f};
    // Each rim is 0.5 thick and centred 0.25 beyond the edge, so its inner face meets the floor's
    // edge. North and south are one unit longer to close the corners; east and west fit between
    // them.
    solid(scene, "Rim North", {2 * h + 1, 0.6f, 0.5f}, {0, 0.3f, h + 0.25f}, kIdentity, rim);
    solid(scene, "Rim South", {2 * h + 1, 0.6f, 0.5f}, {0, 0.3f, -h - 0.25f}, kIdentity, rim);
    solid(scene, "Rim East", {0.5f, 0.6f, 2 * h}, {h + 0.25f, 0.3f, 0}, kIdentity, rim);
    solid(scene, "Rim West", {0.5f, 0.6f, 2 * h}, {-h - 0.25f, 0.3f, 0}, kIdentity, rim);
    // Half the length times sin 18° is about 0.77, a little more than the centre's height of 0.75.
    // The low end is thus partly sunk into the floor, its upper edge only about 0.12 above it, and
    // the high end rises to about 1.67.
    solid(scene, "Ramp", {3.0f, 0.3f, 5.0f}, {3.2f, 0.75f, 6.0f}, euler(-18, 0, 0),
          {0.55f, 0.6f, 0.72f});
    // The centre is at half the height, so the pillar stands on the floor; the posts below do the
    // same.
    solid(scene, "Pillar", {1.2f, 3.0f, 1.2f}, {-6.5f, 1.5f, 7.0f}, kIdentity,
          {0.72f, 0.7f, 0.66f});
    for (float x : {-9.0f, 9.0f}) {
        // Borrows the props' record to go through meshFor and addCollider. The mass of 0 is never
        // read, because a post gets no RigidBody.
        PropSpec post{
            "Post", Shape::Cylinder, {0.5f, 3.0f, 0}, {x, 1.5f, 10.0f}, {}, {0.7f, 0.64f, 0.58f},
            0};
        SceneObject& o = scene.createObject(post.name);
        o.transform().setPosition(post.position);
        o.addComponent<MeshRenderer>(meshFor(o.engine(), post),
                                     Material::ofColor(post.color, 0.1f));
        addCollider(o, post);
    }
}

void buildProps(Scene& scene) {
    int objects = scene.engine().layers.nameToLayer("Objects");
    for (const PropSpec& p : kProps) {
        SceneObject& o = scene.createObject(p.name);
        o.tag = TestArena::kPropTag;
        // Same rule as for the floor: an unknown layer leaves the object's own in place.
        if (objects >= 0) o.layer = objects;
        o.transform().setPositionAndRotation(p.position, euler(p.euler));
        o.addComponent<MeshRenderer>(meshFor(o.engine(), p), Material::ofColor(p.color, 0.25f));
        addCollider(o, p);
        auto& body = o.addComponent<RigidBody>();
        body.setMass(p.mass);
        // Contact friction does not stop a ball or pill that rolls without slipping, whereas a box
        // comes to rest on a face.
        if (p.shape != Shape::Box) addRollingResistance(body);
    }
}

} // namespace

void TestArena::registerScene(Engine& engine) {
    engine.registerScene(kBuildIndex, kSceneName, &TestArena::build);
}

void TestArena::build(Scene& scene) {
    SceneObject& camera = scene.createObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0, 5.0f, -8.5f});
    Camera& cam = camera.addComponent<Camera>();
    cam.fieldOfView = 55;
    // Must follow setPosition, as the direction depends on where the camera stands. The view falls
    // 4.1 over 11.5 forward, about 20 degrees down.
    cam.lookAt({0, 0.9f, 3.0f});

    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setRotation(euler(40, 30, 0));
    Light& light = sun.addComponent<Light>();
    light.intensity = 1.15f;
    light.shadowDistance = 35;

    scene.createObject("Atmosphere").addComponent<Atmosphere>();

    buildFloor(scene);
    buildProps(scene);
}

// Adds count figures for show: their parts have meshes but no colliders or bodies, so they neither
// move nor get hit. A count of zero or less adds nothing.
void TestArena::addStandIns(Scene& scene, int count) {
    struct Part {
        const char* name;
        Shape shape;
        Vec3 size;
        // Centre of the part from the figure's origin, which is at floor level between the feet.
        Vec3 offset;
        // Chooses the skin colour over the team's.
        bool skin;
    };
    // Twelve parts in the registry order of a fighter.
    const Part parts[] = {
        {"Root", Shape::Box, {0.34f, 0.16f, 0.2f}, {0, 0.98f, 0}, false},
        {"Lower Body", Shape::Capsule, {0.16f, 0.4f, 0}, {0, 1.1f, 0}, false},
        {"Upper Body", Shape::Capsule, {0.2f, 0.5f, 0}, {0, 1.38f, 0}, false},
        {"Head", Shape::Sphere, {0.15f, 0, 0}, {0, 1.78f, 0}, true},
        {"Left Arm", Shape::Capsule, {0.07f, 0.36f, 0}, {-0.3f, 1.42f, 0}, false},
        {"Right Arm", Shape::Capsule, {0.07f, 0.36f, 0}, {0.3f, 1.42f, 0}, false},
        {"Left Hand", Shape::Capsule, {0.065f, 0.32f, 0}, {-0.3f, 1.1f, 0}, true},
        {"Right Hand", Shape::Capsule, {0.065f, 0.32f, 0}, {0.3f, 1.1f, 0}, true},
        {"Left Leg", Shape::Capsule, {0.09f, 0.46f, 0}, {-0.1f, 0.7f, 0}, false},
        {"Right Leg", Shape::Capsule, {0.09f, 0.46f, 0}, {0.1f, 0.7f, 0}, false},
        {"Left Foot", Shape::Capsule, {0.08f, 0.44f, 0}, {-0.1f, 0.25f, 0.02f}, false},
        {"Right Foot", Shape::Capsule, {0.08f, 0.44f, 0}, {0.1f, 0.25f, 0.02f}, false},
    };
    // Figures alternate between the two colours by index, even ones taking the first.
    const Vec3 teams[2] = {{0.2f, 0.45f, 0.9f}, {0.88f, 0.25f, 0.22f}};
    const Vec3 skin{0.96f, 0.8f, 0.66f};
    int perRow = 10;
    for (int i = 0; i < count; ++i) {
        SceneObject& f = scene.createObject("Stand-in " + std::to_string(i + 1));
        // Centres a full row on x = 0: columns 0 to 9 run from -5.85 to 5.85. Figure index 10
        // starts the next row, back at x = -5.85 and at z = -2.4. A last row that is not full
        // keeps to the left.
        float x = (float(i % perRow) - float(perRow - 1) * 0.5f) * 1.3f;
        float z = -4.0f + float(i / perRow) * 1.6f;
        // 37 shares no factor with 360, so headings do not repeat within 360 figures: index 9
        // faces 333 degrees, index 10 wraps round to 10.
        f.transform().setPositionAndRotation({x, 0, z}, euler(0, float(i * 37 % 360), 0));
        for (const Part& p : parts) {
            SceneObject& part = f.createChild(p.name);
            // Local to the figure, so its heading turns all the parts together.
            part.transform().setLocalPosition(p.offset);
            // Body parts are small on screen: a coarser tessellation than props.
            auto mesh = p.shape == Shape::Capsule
                            ? Mesh::capsule(f.engine(), p.size.x, p.size.y, Mesh::Axis::Y, 12, 8)
                        : p.shape == Shape::Sphere ? Mesh::sphere(f.engine(), p.size.x, 16, 12)
                                                   : Mesh::box(f.engine(), p.size);
            part.addComponent<MeshRenderer>(mesh,
                                            Material::ofColor(p.skin ? skin : teams[i % 2], 0.2f));
        }
    }
}

} // namespace bk
