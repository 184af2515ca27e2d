// Our joints each step: frames made, constraints set from the joints'
// rows, loads summed over substeps, breaks and the stretch guard.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

// Share of a joint's position error corrected per solver step (each
// substep). Full strength keeps stiff chains together; the gentle one is for
// joints whose preprocessing is off.
constexpr float kJointErp = 0.5f;
constexpr float kGentleJointErp = 0.1f;

} // namespace

// Works out the joint's frame in the space of each body from the poses at this moment: frame A
// from the anchor and axes, frame B as the same world frame seen from the other side. The
// orientation the bodies have to each other now therefore becomes the joint's rest orientation.
void PhysicsWorld::Impl::makeFrames(Joint& j, RigidBody& a, RigidBody* b) {
    JointNative& jn = PhysicsAccess::of(j);
    Vec3 secondary = j.frameSecondaryAxis();
    Quat axes = j.frameRotation();

    Transform& ta = a.transform();
    jn.frameA = toBt(ta.lossyScale() * j.anchor, axes);
    btTransform worldFrame = toBt(ta.position(), ta.rotation()) * jn.frameA;
    if (b) {
        Transform& tb = b->transform();
        Vec3 sb = tb.lossyScale();
        jn.frameB = toBt(tb.position(), tb.rotation()).inverse() * worldFrame;
        if (j.autoConfigureConnectedAnchor) {
            Vec3 o = toVec(jn.frameB.getOrigin());
            // Undoes the scaling that the other branch applies, so the stored anchor is in B's
            // space before scaling: an offset of 3 under a scale of 2 is kept as 1.5. A flattened
            // axis gives 0 instead of a division by zero.
            j.connectedAnchor = Vec3(sb.x != 0 ? o.x / sb.x : 0, sb.y != 0 ? o.y / sb.y : 0,
                                     sb.z != 0 ? o.z / sb.z : 0);
        } else {
            jn.frameB.setOrigin(toBt(sb * j.connectedAnchor));
        }
    } else {
        jn.frameB = worldFrame;
        if (j.autoConfigureConnectedAnchor)
            j.connectedAnchor = toVec(worldFrame.getOrigin());
        else
            jn.frameB.setOrigin(toBt(j.connectedAnchor));
    }
    jn.builtAnchor = j.anchor;
    jn.builtAxis = j.axis;
    jn.builtSecondary = secondary;
    jn.builtConnectedAnchor = j.connectedAnchor;
    jn.builtAuto = j.autoConfigureConnectedAnchor;
    jn.builtCollision = j.enableCollision;
    // The frames outlive the constraint: when a body leaves the simulation and returns, syncJoints
    // finds the same bodies here and keeps the old rest pose. frameToWorld tells a joint made
    // without B from one whose B has since gone.
    jn.frameBodyA = Handle<RigidBody>(&a);
    jn.frameBodyB = Handle<RigidBody>(b);
    jn.frameToWorld = b == nullptr;
}

// The world holds a bare pointer to the constraint, so it has to let go before the constraint is
// freed.
void PhysicsWorld::Impl::dropConstraint(Joint& j) {
    JointNative& jn = PhysicsAccess::of(j);
    if (jn.constraint) {
        world.removeConstraint(jn.constraint.get());
        jn.constraint.reset();
    }
    jn.a = nullptr;
    jn.b = nullptr;
}

void PhysicsWorld::Impl::syncJoints(float dt) {
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        if (jn.broken) continue;
        RigidBody* a = jn.constraint ? jn.a : j->body();
        RigidBody* b = j->connectedBody.get();
        // A joint connected to its own body is held to the world instead.
        if (b == a) b = nullptr;
        if (!a || !simulates(*a) || (b && !simulates(*b))) {
            // Waits until both bodies are simulated again.
            dropConstraint(*j);
            continue;
        }
        bool sameBodies =
            jn.frameBodyA.get() == a && (b ? jn.frameBodyB.get() == b : jn.frameToWorld);
        // An automatic connected anchor is not compared, since makeFrames writes it.
        // enableCollision counts because the world is told of it only when the constraint is
        // added.
        bool reconfigured =
            j->anchor != jn.builtAnchor || j->axis != jn.builtAxis ||
            j->frameSecondaryAxis() != jn.builtSecondary ||
            j->autoConfigureConnectedAnchor != jn.builtAuto ||
            (!j->autoConfigureConnectedAnchor && j->connectedAnchor != jn.builtConnectedAnchor) ||
            j->enableCollision != jn.builtCollision;
        if (!sameBodies || reconfigured) {
            dropConstraint(*j);
            makeFrames(*j, *a, b);
        }
        BodyNative& na = PhysicsAccess::of(*a);
        if (!jn.constraint) {
            btRigidBody& rbB = b ? *PhysicsAccess::of(*b).body : btTypedConstraint::getFixedBody();
            jn.constraint = std::make_unique<JointConstraint>(*na.body, rbB, jn.frameA, jn.frameB);
            jn.constraint->setJointFeedback(&jn.feedback);
            jn.constraint->enableFeedback(true);
            world.addConstraint(jn.constraint.get(), b && !j->enableCollision);
            jn.a = a;
            jn.b = b;
        }
        // Frames are kept per object; the solver wants them per centre of mass.
        jn.constraint->frameA = na.principalInv * jn.frameA;
        // Redone every step because rebuildBody can move the centre of mass while the object
        // frames stay as they are.
        jn.constraint->frameB = b ? PhysicsAccess::of(*b).principalInv * jn.frameB : jn.frameB;
        jn.constraint->beginStep(dt);
        JointRows& rows = jn.constraint->rows;
        j->describe(rows);
        rows.erp = j->enablePreprocessing ? kJointErp : kGentleJointErp;
        const Quat& t = rows.driveTarget;
        if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z) ||
            !std::isfinite(t.w))
            rows.driveTarget = kIdentity;
        jn.feedback.m_appliedForceBodyA.setZero();
        jn.feedback.m_appliedTorqueBodyA.setZero();
        jn.feedback.m_appliedForceBodyB.setZero();
        jn.feedback.m_appliedTorqueBodyB.setZero();
        jn.forceSum.setZero();
        jn.torqueSum.setZero();
    }
}

void PhysicsWorld::Impl::addJointLoads() {
    // The solver starts each joint's feedback afresh every substep.
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        if (!jn.constraint) continue;
        const btJointFeedback& fb = jn.feedback;
        const btRigidBody& rb = *PhysicsAccess::of(*jn.a).body;
        // Bullet gives the torque about the centre of mass, which includes the force's leverage.
        // Taking that away leaves the torque at the anchor: 10 N at right angles to a 2 m arm
        // shows up as 20 Nm, of which a free hinge passes on 0.
        btVector3 arm = (rb.getCenterOfMassTransform() * jn.constraint->frameA).getOrigin() -
                        rb.getCenterOfMassPosition();
        jn.forceSum += fb.m_appliedForceBodyA;
        jn.torqueSum += fb.m_appliedTorqueBodyA - arm.cross(fb.m_appliedForceBodyA);
    }
}

void PhysicsWorld::Impl::checkBreaks() {
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        if (!jn.constraint) {
            jn.force = jn.torque = Vec3(0);
            continue;
        }
        // The mean over the substeps: the impulse of the whole step over its
        // length, so that a blow within one substep counts as it would in one step.
        const btScalar n = substeps;
        btVector3 force = jn.forceSum / n;
        btVector3 torque = jn.torqueSum / n;
        jn.force = toVec(force);
        jn.torque = toVec(torque);
        // A limit of 0 breaks at once, even without load, and an infinite one is not reached by
        // any finite load.
        if (force.length() >= j->breakForce || torque.length() >= j->breakTorque) {
            dropConstraint(*j);
            // Keeps syncJoints from building the constraint again while the component still
            // exists.
            jn.broken = true;
            engine.destroy(*j);
        }
    }
}

void PhysicsWorld::Impl::projectJoints() {
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        // Written so that NaN, like an infinite distance, leaves the guard off.
        if (!jn.constraint || !(j->projectionDistance < SIMD_INFINITY)) continue;
        btRigidBody& a = jn.constraint->getRigidBodyA();
        const btRigidBody& b = jn.constraint->getRigidBodyB();
        if (a.isStaticOrKinematicObject()) continue;
        const btVector3 pa = (a.getCenterOfMassTransform() * jn.constraint->frameA).getOrigin();
        const btVector3 pb = (b.getCenterOfMassTransform() * jn.constraint->frameB).getOrigin();
        const btVector3 gap = pa - pb;
        const btScalar length = gap.length();
        const btScalar allowed = std::max<btScalar>(j->projectionDistance, 0);
        // Past this check length is above 0, so the division below holds.
        if (!(length > allowed)) continue;
        ++jn.guard.steps;
        jn.guard.farthest = std::max(jn.guard.farthest, float(length));
        const btVector3 n = gap / length;
        btTransform moved = a.getCenterOfMassTransform();
        // With a gap of 0.5 and 0.1 allowed, A moves 0.4 towards B's anchor.
        moved.setOrigin(moved.getOrigin() - n * (length - allowed));
        a.setCenterOfMassTransform(moved);
        a.setInterpolationWorldTransform(moved);
        // pa dates from before the move and A's centre of mass from after it. The difference lies
        // along n, and its cross product with the angular velocity has no part along n, so away
        // comes out the same.
        const btVector3 rel = a.getVelocityInLocalPoint(pa - a.getCenterOfMassPosition()) -
                              b.getVelocityInLocalPoint(pb - b.getCenterOfMassPosition());
        const btScalar away = rel.dot(n);
        // Takes off just the separating speed, which would otherwise reopen the gap as the bodies
        // move on. Speed towards B and sideways stays.
        if (away > 0) a.setLinearVelocity(a.getLinearVelocity() - n * away);
    }
}

} // namespace bk
