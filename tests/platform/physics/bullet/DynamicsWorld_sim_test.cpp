// Our world's solve of many islands (joints looked up per island from a
// table) gives Bullet's own answer bit for bit, whether islands are batched
// or solved one by one, as chains fall, pile up on each other and part.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/bullet/DynamicsWorld.h"

namespace bk::test {
namespace {

// Chains of three boxes hung on point joints, dropped in a row close enough
// that neighbours fall on each other, onto a static floor.
template <class World> struct Scene {
    explicit Scene(int batch)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.getSolverInfo().m_minimumSolverBatchSize = batch;
        world.getSolverInfo().m_numIterations = 10;
        floorShape = std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50));
        floor = std::make_unique<btCollisionObject>();
        floor->setCollisionShape(floorShape.get());
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(floor.get());
        box = std::make_unique<btBoxShape>(btVector3(0.1f, 0.3f, 0.1f));
        btVector3 inertia;
        box->calculateLocalInertia(2, inertia);
        for (int c = 0; c < 40; ++c) {
            btRigidBody* previous = nullptr;
            for (int k = 0; k < 3; ++k) {
                // Tilted a little each, so that the chains topple onto the next.
                btTransform at(btQuaternion(btVector3(0, 0, 1), 0.05f * float(c % 7)),
                               btVector3(0.5f * float(c), 0.5f + 0.65f * float(k), 0));
                btRigidBody::btRigidBodyConstructionInfo ci(2, nullptr, box.get(), inertia);
                ci.m_startWorldTransform = at;
                bodies.push_back(std::make_unique<btRigidBody>(ci));
                btRigidBody* b = bodies.back().get();
                b->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(b);
                if (previous) {
                    joints.push_back(std::make_unique<btPoint2PointConstraint>(
                        *previous, *b, btVector3(0, 0.32f, 0), btVector3(0, -0.32f, 0)));
                    world.addConstraint(joints.back().get(), true);
                }
                previous = b;
            }
        }
    }
    ~Scene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(floor.get());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    std::unique_ptr<btCollisionShape> floorShape, box;
    std::unique_ptr<btCollisionObject> floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

bool samePose(const btRigidBody& a, const btRigidBody& b) {
    const btTransform &x = a.getWorldTransform(), &y = b.getWorldTransform();
    return std::memcmp(&x, &y, sizeof x) == 0 &&
           std::memcmp(&a.getLinearVelocity(), &b.getLinearVelocity(), sizeof(btVector3)) == 0;
}

TEST(DynamicsWorldSolve, ManyIslandsSolveAsInBulletsOwnWorld) {
    for (int batch : {1, 16, 128}) {
        SCOPED_TRACE(batch);
        Scene<btDiscreteDynamicsWorld> bullet(batch);
        Scene<DynamicsWorld> ours(batch);
        for (int step = 0; step < 150; ++step) {
            bullet.world.stepSimulation(1.0f / 120, 0);
            ours.world.stepSimulation(1.0f / 120, 0);
        }
        // The chains did fall and pile up: the last one lies low now.
        EXPECT_LT(ours.bodies.back()->getWorldTransform().getOrigin().y(), 1.5f);
        int differ = 0;
        for (std::size_t i = 0; i < ours.bodies.size(); ++i)
            differ += !samePose(*bullet.bodies[i], *ours.bodies[i]);
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
} // namespace bk::test
