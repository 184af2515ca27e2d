/*
 * Sets up an engine with a physics world, named layers and a flat ground, and gives tests short
 * ways to add boxes, spheres and walls and to advance time. The constructor names the layers, then
 * makes the ground with the same helper that tests use for walls.
 */
#include "support/PhysicsFixture.h"

#include "platform/scene/Layers.h"

namespace bk::test {

void defineGameLayers(Engine& engine) {
    Layers& layers = engine.layers;
    layers.define(kGroundLayer, "Ground");
    layers.define(kBrawlkinLayer, "Brawlkin");
    layers.define(kBrawlkinOtherLayer, "Brawlkin (Other)");
    layers.define(kObjectsLayer, "Objects");
}

PhysicsFixture::PhysicsFixture() : engine(1), world(PhysicsWorld::of(engine)) {
    defineGameLayers(engine);
    // One unit thick and centred at -0.5, so its top face lies at y = 0.
    ground = &makeWall("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    ground->layer = kGroundLayer;
}

void PhysicsFixture::steps(int n) {
    // The first argument is the total time: 50 steps ask for one second.
    engine.run(n * 0.02, 0.02);
}

SceneObject& PhysicsFixture::makeBox(const std::string& name, const Vec3& position,
                                     const Vec3& size, float mass, const Quat& rotation) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPositionAndRotation(position, rotation);
    o.addComponent<BoxCollider>().size = size;
    o.addComponent<RigidBody>().setMass(mass);
    return o;
}

SceneObject& PhysicsFixture::makeSphere(const std::string& name, const Vec3& position, float radius,
                                        float mass) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().radius = radius;
    o.addComponent<RigidBody>().setMass(mass);
    return o;
}

// Unlike makeBox and makeSphere it adds no RigidBody, so the object has a collider but no mass to
// set.
SceneObject& PhysicsFixture::makeWall(const std::string& name, const Vec3& position,
                                      const Vec3& size) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

} // namespace bk::test
