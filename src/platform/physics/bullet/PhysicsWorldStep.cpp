// One fixed step: poses in, joints set, Bullet stepped, poses and contacts out.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/GrowingRoom.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

using Placement = ColliderNative::Placement;

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

} // namespace

void PhysicsWorld::Impl::step(float dt) {
    if (!(dt > 0)) return;
    syncStructure();
    syncPoses(dt);
    const int n = substeps;
    syncJoints(dt / n);
    beginContacts();
    world.stepInSubsteps(dt, n, [this] {
        collectContacts();
        addJointLoads();
    });
    checkBreaks();
    projectJoints();
    writePoses();
    deliverContacts();
}

void PhysicsWorld::Impl::syncPoses(float dt) {
    for (RigidBody* b : bodies) {
        BodyNative& n = PhysicsAccess::of(*b);
        int layer = clampLayer(b->object().layer);
        if (layer != n.owner.layer) {
            n.owner.layer = layer;
            world.refreshBroadphaseProxy(n.body.get());
        }
        if (b->collisionDetection != n.builtDetection) applyContinuous(*b);

        // Moved by someone else (or its parent was): teleport, keeping velocities.
        n.placeIfMoved(b->transform().position(), b->transform().rotation());
        if (n.kinematic && n.movePending) {
            // Bullet derives a kinematic body's velocity from where it was to
            // where it is, so it pushes what lies in its way.
            btTransform now = n.body->getCenterOfMassTransform();
            btTransform target = toBt(n.moveTarget, normalized(n.moveTargetRotation)) * n.principal;
            n.body->setCenterOfMassTransform(target);
            n.body->setInterpolationWorldTransform(now);
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(now, target, dt, lin, ang);
            n.body->setLinearVelocity(lin);
            n.body->setAngularVelocity(ang);
        }
        if (!n.kinematic) {
            if (b->drag > 0)
                n.body->setLinearVelocity(n.body->getLinearVelocity() / (1 + dt * b->drag));
            if (b->horizontalDrag > 0) {
                btVector3 v = n.body->getLinearVelocity();
                const btScalar keep = 1 / (1 + dt * b->horizontalDrag);
                n.body->setLinearVelocity(btVector3(v.x() * keep, v.y(), v.z() * keep));
            }
            if (b->angularDrag > 0)
                n.body->setAngularVelocity(n.body->getAngularVelocity() /
                                           (1 + dt * b->angularDrag));
        }
        n.preStepVelocity = n.body->getLinearVelocity();
    }
    for (Collider* c : colliders) {
        ColliderNative& n = PhysicsAccess::of(*c);
        if (n.placement != Placement::Standalone) continue;
        n.placeIfMoved(c->transform().position(), c->transform().rotation());
    }
}

void PhysicsWorld::Impl::writePoses() {
    if (writeOrder.size() != bodies.size()) {
        roomFor(writeOrder, bodies.size());
        writeOrder = bodies;
    }
    for (RigidBody* b : writeOrder) PhysicsAccess::of(*b).depth = depthOf(b->transform());
    auto shallower = [](RigidBody* x, RigidBody* y) {
        return PhysicsAccess::of(*x).depth < PhysicsAccess::of(*y).depth;
    };
    // Insertion sort: stable like std::stable_sort, but with no buffer to
    // take from the heap, and quick on an order a part cut off or a weapon
    // picked up has only just disturbed.
    for (std::size_t i = 1; i < writeOrder.size(); ++i) {
        RigidBody* b = writeOrder[i];
        std::size_t j = i;
        for (; j > 0 && shallower(b, writeOrder[j - 1]); --j) writeOrder[j] = writeOrder[j - 1];
        writeOrder[j] = b;
    }
    for (RigidBody* b : writeOrder) {
        BodyNative& n = PhysicsAccess::of(*b);
        Transform& t = b->transform();
        if (n.kinematic) {
            if (!n.movePending) continue;
            n.movePending = false;
            t.setPositionAndRotation(n.moveTarget, n.moveTargetRotation);
        } else {
            btTransform pose = n.objectPose();
            t.setPositionAndRotation(toVec(pose.getOrigin()), toQuat(pose.getRotation()));
        }
        n.lastPosition = t.position();
        n.lastRotation = t.rotation();
    }
}

} // namespace bk
