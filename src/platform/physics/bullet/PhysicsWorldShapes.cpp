// How colliders become Bullet shapes: which body each belongs to, the
// compound a body is built from, and the standalone objects of the rest.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

using Placement = ColliderNative::Placement;

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    float extent = 0; // smallest dimension
};

// Sizes and scale are taken without sign, as a mirrored box, sphere or capsule is the same shape.
// Radii and half sides have a small floor, so that a size of 0 does not give Bullet a shape
// without extent.
BuiltShape makeShape(const Collider::Geometry& g, const Vec3& scaleIn) {
    Vec3 s = glm::abs(scaleIn);
    BuiltShape out;
    switch (g.kind) {
    case Collider::Geometry::Kind::Box: {
        Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin follows the thinnest half side: 0.05 gives 0.0125, and from 0.16 up it is
        // 0.04.
        float smallest = std::min({half.x, half.y, half.z});
        // Bullet rounds box edges by the margin; keep it well inside small boxes.
        box->setMargin(std::min(0.04f, 0.25f * smallest));
        out.shape = std::move(box);
        out.volume = 8 * half.x * half.y * half.z;
        out.extent = 2 * smallest;
        break;
    }
    case Collider::Geometry::Kind::Sphere: {
        // The largest axis decides, since a Bullet sphere cannot be stretched: radius 0.5 at scale
        // (1, 2, 1) becomes 1.
        float r = std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
        out.shape = std::make_unique<btSphereShape>(r);
        out.volume = 4.0f / 3.0f * kPi * r * r * r;
        out.extent = 2 * r;
        break;
    }
    case Collider::Geometry::Kind::Capsule: {
        int dir = std::clamp(g.direction, 0, 2);
        float across = dir == 0   ? std::max(s.y, s.z)
                       : dir == 1 ? std::max(s.x, s.z)
                                  : std::max(s.x, s.y);
        float r = std::max(std::abs(g.radius) * across, 1e-4f);
        // height runs from tip to tip, while Bullet wants the part between the caps: height 2 with
        // radius 0.5 leaves 1. A height below twice the radius leaves 0, which is a ball.
        float cylinder = std::max(0.0f, std::abs(g.height) * s[dir] - 2 * r);
        if (dir == 0)
            out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (dir == 1)
            out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
        out.extent = 2 * r;
        break;
    }
    }
    return out;
}

} // namespace

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::shapeOf(const Collider::Geometry& g,
                                                              const Vec3& scale) {
    return makeShape(g, scale).shape;
}

// Climbs from the collider's object to the root and takes the nearest body that this world
// simulates. A body it does not simulate is passed over, so the collider falls to one higher up,
// or to none.
RigidBody* PhysicsWorld::Impl::findOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->object().components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && simulates(*rb)) return rb;
    return nullptr;
}

// Takes the collider out of the place it has now. In a body the slots are emptied, not erased, so
// that the numbers of the other children still fit the old compound until rebuildBody replaces it.
void PhysicsWorld::Impl::detach(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    if (n.placement == Placement::Standalone) world.removeCollisionObject(&n.object);
    if (n.placement == Placement::InBody && n.body) {
        BodyNative& bn = PhysicsAccess::of(*n.body);
        bn.shapeDirty = true;
        if (bn.owner.collider == &c) bn.owner.collider = nullptr;
        for (Collider*& x : bn.owner.children)
            if (x == &c) x = nullptr;
    }
    n.placement = Placement::None;
}

// Decides whether the collider belongs in a body's compound or in an object of its own, and
// rebuilds only when something it was built from differs. A body is merely marked here, so several
// changed colliders cost it one rebuild.
void PhysicsWorld::Impl::resolveCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    bool chainChanged = false;
    std::size_t depth = 0;
    // Compares the transforms up to the root with those of last time, which shows reparenting
    // without looking through components. The count after the loop catches a chain that has become
    // shorter.
    for (const Transform* t = &c.transform(); t; t = t->parent(), ++depth)
        if (depth >= n.chain.size() || n.chain[depth] != t) {
            chainChanged = true;
            break;
        }
    if (depth != n.chain.size()) chainChanged = true;
    RigidBody* owner = n.body;
    if (ownersDirty || chainChanged || n.placement == Placement::None) {
        if (chainChanged) {
            n.chain.clear();
            for (const Transform* t = &c.transform(); t; t = t->parent()) n.chain.push_back(t);
        }
        owner = findOwner(c);
    }

    Collider::Geometry g = c.geometry();
    Vec3 scale = c.transform().lossyScale();
    // A trigger stands alone even under a body, so it adds nothing to the body's mass or shape.
    Placement want = owner && !c.isTrigger ? Placement::InBody : Placement::Standalone;
    bool changed = n.placement != want || owner != n.body || g != n.builtGeometry ||
                   c.center != n.builtCenter || scale != n.builtScale ||
                   c.isTrigger != n.builtTrigger;
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    if (want == Placement::InBody && &owner->object() != &c.object()) {
        // Composed from the local poses up to the body, so that it does not
        // flicker in the last bit as the body turns (which would rebuild it).
        const Transform* bt = &owner->transform();
        const Transform* t = &c.transform();
        localPosition = t->localPosition();
        localRotation = t->localRotation();
        for (t = t->parent(); t && t != bt; t = t->parent()) {
            localPosition =
                t->localRotation() * (t->localScale() * localPosition) + t->localPosition();
            localRotation = t->localRotation() * localRotation;
        }
        // The loop stops below the body, so the body's own scale is still to be applied: an offset
        // of 1 under a body of scale 2 lies at 2.
        localPosition *= bt->lossyScale();
        changed = changed || localPosition != n.builtLocalPosition ||
                  localRotation != n.builtLocalRotation;
    }
    if (!changed && want == Placement::Standalone) {
        int layer = clampLayer(c.object().layer);
        if (layer != n.owner.layer) {
            n.owner.layer = layer;
            world.refreshBroadphaseProxy(&n.object);
        }
    }
    if (!changed) return;

    // Has to come before n.body changes, as detach looks up the old body there.
    detach(c);
    n.body = owner;
    n.builtGeometry = g;
    n.builtCenter = c.center;
    n.builtScale = scale;
    n.builtTrigger = c.isTrigger;
    n.builtLocalPosition = localPosition;
    n.builtLocalRotation = localRotation;
    if (want == Placement::InBody) {
        n.placement = Placement::InBody;
        PhysicsAccess::of(*owner).shapeDirty = true;
    } else {
        buildStandalone(c);
    }
}

void PhysicsWorld::Impl::buildStandalone(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    BuiltShape s = makeShape(n.builtGeometry, n.builtScale);
    n.offset = btTransform(btQuaternion::getIdentity(), toBt(n.builtScale * n.builtCenter));
    n.object.setCollisionShape(s.shape.get());
    // The object already points at the new shape when the old one is freed by this assignment.
    n.shape = std::move(s.shape);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    n.object.setCollisionFlags(flags);
    n.object.setFriction(c.friction);
    n.object.setRestitution(c.bounciness);
    n.owner.kind = c.isTrigger ? PhysicsOwner::Kind::Trigger : PhysicsOwner::Kind::Static;
    n.owner.collider = &c;
    n.owner.body = n.body;
    n.owner.layer = clampLayer(c.object().layer);
    n.object.setUserPointer(&n.owner);
    Transform& t = c.transform();
    n.placeObject(t.position(), t.rotation());
    // -1 sets every bit, so Bullet's own group and mask test turns no pair away.
    world.addCollisionObject(&n.object, -1, -1);
    n.placement = Placement::Standalone;
}

// Builds the body's shape from its colliders, moves the Bullet body's origin to the resulting
// centre of mass and corrects pose and velocity so that the object does not jump.
void PhysicsWorld::Impl::rebuildBody(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    std::vector<Collider*> list;
    for (Collider* c : colliders) {
        ColliderNative& cn = PhysicsAccess::of(*c);
        if (cn.placement == Placement::InBody && cn.body == &b) list.push_back(c);
    }
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<btTransform> locals;
    std::vector<btScalar> volumes;
    float extent = std::numeric_limits<float>::max();
    float friction = 0, bounce = 0;
    bool rolls = false;
    for (Collider* c : list) {
        ColliderNative& cn = PhysicsAccess::of(*c);
        rolls = rolls || cn.builtGeometry.kind != Collider::Geometry::Kind::Box;
        BuiltShape s = makeShape(cn.builtGeometry, cn.builtScale);
        Vec3 offset =
            cn.builtLocalPosition + cn.builtLocalRotation * (cn.builtScale * cn.builtCenter);
        locals.push_back(toBt(offset, cn.builtLocalRotation));
        volumes.push_back(s.volume);
        extent = std::min(extent, s.extent);
        friction += c->friction;
        bounce += c->bounciness;
        shapes.push_back(std::move(s.shape));
    }

    btTransform principal = btTransform::getIdentity();
    // A body with no solid shape still turns like a 1 m ball.
    btVector3 unit(0.1f, 0.1f, 0.1f);
    btCollisionShape* shape = &n.emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    // Kept, the shapes are laid out in the frame the mass was worked out in.
    const bool kept = b.keepsMassDistribution && n.massWorkedOut;
    if (kept) {
        principal = n.principal;
        unit = n.unitInertia;
    }
    // One shape can be its own centre of mass frame and needs no compound. With a kept
    // distribution that frame may lie elsewhere, and a compound has to carry the offset.
    if (shapes.size() == 1 && !kept) {
        principal = locals[0];
        shapes[0]->calculateLocalInertia(1, unit);
        shape = shapes[0].get();
    } else if (!shapes.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
        btScalar total = 0;
        for (btScalar v : volumes) total += v;
        std::vector<btScalar> masses;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            compound->addChildShape(locals[i], shapes[i].get());
            // The masses add up to 1, shared by volume: volumes 1 and 3 give 0.25 and 0.75.
            // Without any volume the shares are equal.
            masses.push_back(total > 0 ? volumes[i] / total : 1.0f / shapes.size());
        }
        if (!kept) compound->calculatePrincipalAxisTransform(masses.data(), principal, unit);
        // Bullet takes a body's origin as its centre of mass, so the children move from the
        // object's space into that frame.
        btTransform inv = principal.inverse();
        for (std::size_t i = 0; i < shapes.size(); ++i)
            compound->updateChildTransform(static_cast<int>(i), inv * locals[i], false);
        // The updates above left the bounds alone; they are worked out once here.
        compound->recalculateLocalAabb();
        shape = compound.get();
    }
    unit.setMax(btVector3(1e-7f, 1e-7f, 1e-7f));
    n.massWorkedOut = true;

    // The object stays put and its material points keep their velocities.
    btTransform objectPose = n.objectPose();
    btVector3 oldCom = n.body->getCenterOfMassPosition();
    btVector3 v = n.body->getLinearVelocity();
    btVector3 w = n.body->getAngularVelocity();
    n.principal = principal;
    n.principalInv = principal.inverse();
    n.unitInertia = unit;
    btTransform com = objectPose * principal;
    n.body->setCollisionShape(shape);
    n.applyMass();
    n.body->setCenterOfMassTransform(com);
    n.body->setInterpolationWorldTransform(com);
    // The velocity of the point where the new centre lies: turning at 2 rad/s about z with the
    // centre 0.5 further along x adds 1 along y.
    if (!n.kinematic) n.body->setLinearVelocity(v + w.cross(com.getOrigin() - oldCom));
    // Flat bodies keep their resting contacts where they are while within the
    // friction cone, so a body standing on its feet does not creep. Round
    // ones must not: the anchor would fight their rolling.
    int flags = n.body->getCollisionFlags() & ~btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    if (!rolls && !list.empty()) flags |= btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    n.body->setCollisionFlags(flags);
    n.body->setFriction(list.empty() ? 0.6f : friction / list.size());
    n.body->setRestitution(list.empty() ? 0.0f : bounce / list.size());
    if (n.world == &self && n.body->getBroadphaseHandle()) {
        // Cached collision algorithms refer to the old shapes.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(n.body->getBroadphaseHandle(),
                                                                  &dispatcher);
        world.updateSingleAabb(n.body.get());
    }
    n.owner.collider = list.size() == 1 ? list[0] : nullptr;
    // In the order of the compound's children, so that a child number from Bullet finds its
    // collider.
    n.owner.children = list.size() > 1 ? list : std::vector<Collider*>{};
    // The old shapes move into the locals and are freed on return, when the body already uses the
    // new ones.
    n.shapes.swap(shapes);
    n.compound.swap(compound);
    n.smallestExtent = list.empty() ? 0.1f : extent;
    n.shapeDirty = false;
    applyContinuous(b);
}

void PhysicsWorld::Impl::applyContinuous(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    n.builtDetection = b.collisionDetection;
    if (b.collisionDetection == CollisionDetection::Continuous) {
        // Sweep once a substep moves the body by more than half its thinnest side.
        n.body->setCcdMotionThreshold(0.5f * n.smallestExtent);
        // With a thinnest side of 0.2, sweeping starts at 0.1 of motion, with a sphere of radius
        // 0.08 that fits inside that side.
        n.body->setCcdSweptSphereRadius(0.4f * n.smallestExtent);
    } else {
        n.body->setCcdMotionThreshold(0);
        n.body->setCcdSweptSphereRadius(0);
    }
}

// Colliders come first, because resolving them is what marks bodies for a rebuild. ownersDirty
// stays set until the last of them has looked up its owner.
void PhysicsWorld::Impl::syncStructure() {
    for (Collider* c : colliders) resolveCollider(*c);
    ownersDirty = false;
    for (RigidBody* b : bodies)
        if (PhysicsAccess::of(*b).shapeDirty) rebuildBody(*b);
    structureDirty = false;
}

} // namespace bk
