#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletMemory.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

// Share of a joint's position error corrected per solver step (each
// substep). Full strength keeps stiff chains together; the gentle one is for
// joints whose preprocessing is off.
constexpr float kJointErp = 0.5f;
constexpr float kGentleJointErp = 0.1f;
// How far apart a pair in touch may drift before its contact ends, and for
// how many steps in a row it must be apart.
constexpr float kStayMargin = 0.005f;
constexpr int kMissedStepsToEnd = 2;

using Placement = ColliderNative::Placement;

int clampLayer(int layer) {
    return layer < 0 || layer > 31 ? 0 : layer;
}

const PhysicsOwner* ownerOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsOwner*>(o->getUserPointer()) : nullptr;
}

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    float extent = 0; // smallest dimension
};

BuiltShape makeShape(const Collider::Geometry& g, const Vec3& scaleIn) {
    Vec3 s = glm::abs(scaleIn);
    BuiltShape out;
    switch (g.kind) {
    case Collider::Geometry::Kind::Box: {
        Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        float smallest = std::min({half.x, half.y, half.z});
        // Bullet rounds box edges by the margin; keep it well inside small boxes.
        box->setMargin(std::min(0.04f, 0.25f * smallest));
        out.shape = std::move(box);
        out.volume = 8 * half.x * half.y * half.z;
        out.extent = 2 * smallest;
        break;
    }
    case Collider::Geometry::Kind::Sphere: {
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

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T> void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Hooks go to live, enabled, started components of the collider's object and
// of the object of the body it moves with.
template <class F> void forReceivers(Collider& c, RigidBody* body, F&& f) {
    Handle<SceneObject> targets[2] = {Handle<SceneObject>(&c.object()), {}};
    if (body && &body->object() != &c.object()) targets[1] = Handle<SceneObject>(&body->object());
    for (auto& h : targets)
        for (std::size_t i = 0; h && i < h->components().size(); ++i) {
            Component* comp = h->components()[i].get();
            if (comp->isActiveAndEnabled() && comp->started()) f(*comp);
        }
}

// Which Bullet objects a cast may report, and the collider it names.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;

    // Before the narrow phase: an object none of whose colliders is on a
    // layer of the mask is never tested.
    bool accepts(const btCollisionObject* o) const {
        const PhysicsOwner* w = ownerOf(o);
        if (!w || (!triggers && w->kind == PhysicsOwner::Kind::Trigger)) return false;
        if (w->children.empty()) return w->collider && onMask(*w->collider);
        for (const Collider* c : w->children)
            if (c && onMask(*c)) return true;
        return false;
    }
    bool onMask(const Collider& c) const {
        return mask & Layers::bit(clampLayer(c.object().layer));
    }
    Collider* collider(const btCollisionObject* o,
                       const btCollisionWorld::LocalShapeInfo* info) const {
        const PhysicsOwner* w = ownerOf(o);
        if (!w) return nullptr;
        Collider* c = w->colliderAt(info ? info->m_triangleIndex : -1);
        if (!c || !onMask(*c)) return nullptr;
        return c;
    }
};

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = filter.collider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    QueryFilter filter;
    Collider* hit = nullptr;
};

struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
    SweepQuery(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Overlapping at the start is not a hit.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        Collider* c = filter.collider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        hit = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    QueryFilter filter;
    Collider* hit = nullptr;
};

} // namespace

// ---------------------------------------------------------------- filter

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const PhysicsOwner* w0 = ownerOf(o0);
    const PhysicsOwner* w1 = ownerOf(o1);
    if (!w0 || !w1)
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (w0->body && w0->body == w1->body) return false;
    using Kind = PhysicsOwner::Kind;
    if (w0->kind == Kind::Trigger || w1->kind == Kind::Trigger) {
        // A trigger notices what moves, or moves itself.
        if (!w0->body && !w1->body) return false;
    } else {
        bool dynamic0 = w0->kind == Kind::Body && !o0->isStaticOrKinematicObject();
        bool dynamic1 = w1->kind == Kind::Body && !o1->isStaticOrKinematicObject();
        if (!dynamic0 && !dynamic1) return false;
    }
    return ((*matrix)[static_cast<std::size_t>(w0->layer)] >> w1->layer) & 1u;
}

// ---------------------------------------------------------------- natives

BodyNative::BodyNative() {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, unitInertia);
    body = std::make_unique<btRigidBody>(info);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setSleepingThresholds(0, 0);
    body->setDamping(0, 0);
    body->setUserPointer(&owner);
    owner.kind = PhysicsOwner::Kind::Body;
}

void BodyNative::applyMass() {
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body->setMassProps(mass, unitInertia * mass);
    }
    // setMassProps marks a zero mass as static; ours are kinematic or dynamic.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    if (world) PhysicsAccess::of(*world).applyGravity(*this);
}

void BodyNative::placeObject(const Vec3& p, const Quat& q) {
    btTransform com = toBt(p, q) * principal;
    body->setCenterOfMassTransform(com);
    body->setInterpolationWorldTransform(com);
    lastPosition = p;
    lastRotation = q;
}

void ColliderNative::placeObject(const Vec3& p, const Quat& q) {
    btTransform pose = toBt(p, q) * offset;
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    lastPosition = p;
    lastRotation = q;
}

// ---------------------------------------------------------------- world

PhysicsWorld::Impl::Impl(PhysicsWorld& s, Engine& e)
    : self(s), engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    BulletMemory::install();
    matrix.fill(0xffffffffu);
    filter.matrix = &matrix;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(gravity);
    world.getSolverInfo().m_numIterations = 20;
    world.getDispatchInfo().m_useContinuous = true;
    // Touching materials meet halfway.
    gCalculateCombinedFrictionCallback = averageFriction;
    gCalculateCombinedRestitutionCallback = averageRestitution;
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the world; whatever is left is let go here.
    for (Joint* j : joints) {
        dropConstraint(*j);
        PhysicsAccess::of(*j).world = nullptr;
    }
    for (Collider* c : colliders) {
        detach(*c);
        PhysicsAccess::of(*c).world = nullptr;
    }
    for (RigidBody* b : bodies) {
        world.removeRigidBody(PhysicsAccess::of(*b).body.get());
        PhysicsAccess::of(*b).world = nullptr;
    }
}

void PhysicsWorld::Impl::applyGravity(BodyNative& n) const {
    btRigidBody& rb = *n.body;
    if (!n.gravity || n.kinematic) {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    } else {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(gravity);
    }
}

void PhysicsWorld::Impl::addBody(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.world == &self) return;
    n.world = &self;
    Transform& t = b.transform();
    n.placeObject(t.position(), t.rotation());
    n.owner.layer = clampLayer(b.object().layer);
    n.shapeDirty = true;
    n.applyMass();
    world.addRigidBody(n.body.get(), -1, -1);
    bodies.push_back(&b);
    ownersDirty = structureDirty = true;
}

void PhysicsWorld::Impl::removeBody(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.world != &self) return;
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        if (jn.a == &b || jn.b == &b) dropConstraint(*j);
    }
    for (Collider* c : colliders)
        if (PhysicsAccess::of(*c).body == &b) {
            detach(*c);
            PhysicsAccess::of(*c).body = nullptr;
        }
    world.removeRigidBody(n.body.get());
    eraseValue(bodies, &b);
    eraseValue(writeOrder, &b);
    n.world = nullptr;
    n.owner.children.clear();
    n.owner.collider = nullptr;
    ownersDirty = structureDirty = true;
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    if (n.world == &self) return;
    n.world = &self;
    if (!n.id) n.id = nextColliderId++;
    n.placement = Placement::None;
    n.body = nullptr;
    n.chain.clear();
    colliders.push_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    if (n.world != &self) return;
    detach(c);
    eraseValue(colliders, &c);
    n.world = nullptr;
    n.body = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::addJoint(Joint& j) {
    JointNative& n = PhysicsAccess::of(j);
    if (n.world == &self) return;
    n.world = &self;
    joints.push_back(&j);
}

void PhysicsWorld::Impl::removeJoint(Joint& j) {
    JointNative& n = PhysicsAccess::of(j);
    if (n.world != &self) return;
    dropConstraint(j);
    eraseValue(joints, &j);
    n.world = nullptr;
}

void PhysicsWorld::Impl::setKinematic(RigidBody& b, bool on) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.kinematic == on) return;
    n.kinematic = on;
    n.applyMass();
    n.body->setLinearVelocity(btVector3(0, 0, 0));
    n.body->setAngularVelocity(btVector3(0, 0, 0));
    n.body->setInterpolationWorldTransform(n.body->getCenterOfMassTransform());
    // Pairs were chosen for the old kind of body.
    if (n.world == &self && n.body->getBroadphaseHandle())
        world.refreshBroadphaseProxy(n.body.get());
}

void PhysicsWorld::Impl::teleport(RigidBody& b, const Vec3& p, const Quat& q) {
    BodyNative& n = PhysicsAccess::of(b);
    Transform& t = b.transform();
    t.setPositionAndRotation(p, q);
    n.placeObject(t.position(), t.rotation());
}

// ---------------------------------------------------------------- structure

RigidBody* PhysicsWorld::Impl::findOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->object().components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && simulates(*rb)) return rb;
    return nullptr;
}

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

void PhysicsWorld::Impl::resolveCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    bool chainChanged = false;
    std::size_t depth = 0;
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
    world.addCollisionObject(&n.object, -1, -1);
    n.placement = Placement::Standalone;
}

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
    if (shapes.size() == 1) {
        principal = locals[0];
        shapes[0]->calculateLocalInertia(1, unit);
        shape = shapes[0].get();
    } else if (shapes.size() > 1) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
        btScalar total = 0;
        for (btScalar v : volumes) total += v;
        std::vector<btScalar> masses;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            compound->addChildShape(locals[i], shapes[i].get());
            masses.push_back(total > 0 ? volumes[i] / total : 1.0f / shapes.size());
        }
        compound->calculatePrincipalAxisTransform(masses.data(), principal, unit);
        btTransform inv = principal.inverse();
        for (std::size_t i = 0; i < shapes.size(); ++i)
            compound->updateChildTransform(static_cast<int>(i), inv * locals[i], false);
        compound->recalculateLocalAabb();
        shape = compound.get();
    }
    unit.setMax(btVector3(1e-7f, 1e-7f, 1e-7f));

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
    n.owner.children = list.size() > 1 ? list : std::vector<Collider*>{};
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
        n.body->setCcdSweptSphereRadius(0.4f * n.smallestExtent);
    } else {
        n.body->setCcdMotionThreshold(0);
        n.body->setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::Impl::syncStructure() {
    for (Collider* c : colliders) resolveCollider(*c);
    ownersDirty = false;
    for (RigidBody* b : bodies)
        if (PhysicsAccess::of(*b).shapeDirty) rebuildBody(*b);
    structureDirty = false;
}

// ---------------------------------------------------------------- step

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
        Transform& t = b->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != n.lastPosition || q != n.lastRotation) n.placeObject(p, q);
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
        Transform& t = c->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != n.lastPosition || q != n.lastRotation) n.placeObject(p, q);
    }
}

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
    jn.frameBodyA = Handle<RigidBody>(&a);
    jn.frameBodyB = Handle<RigidBody>(b);
    jn.frameToWorld = b == nullptr;
}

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
        if (b == a) b = nullptr;
        if (!a || !simulates(*a) || (b && !simulates(*b))) {
            // Waits until both bodies are simulated again.
            dropConstraint(*j);
            continue;
        }
        bool sameBodies =
            jn.frameBodyA.get() == a && (b ? jn.frameBodyB.get() == b : jn.frameToWorld);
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
        if (force.length() >= j->breakForce || torque.length() >= j->breakTorque) {
            dropConstraint(*j);
            jn.broken = true;
            engine.destroy(*j);
        }
    }
}

void PhysicsWorld::Impl::projectJoints() {
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        if (!jn.constraint || !(j->projectionDistance < SIMD_INFINITY)) continue;
        btRigidBody& a = jn.constraint->getRigidBodyA();
        const btRigidBody& b = jn.constraint->getRigidBodyB();
        if (a.isStaticOrKinematicObject()) continue;
        const btVector3 pa = (a.getCenterOfMassTransform() * jn.constraint->frameA).getOrigin();
        const btVector3 pb = (b.getCenterOfMassTransform() * jn.constraint->frameB).getOrigin();
        const btVector3 gap = pa - pb;
        const btScalar length = gap.length();
        const btScalar allowed = std::max<btScalar>(j->projectionDistance, 0);
        if (!(length > allowed)) continue;
        const btVector3 n = gap / length;
        btTransform moved = a.getCenterOfMassTransform();
        moved.setOrigin(moved.getOrigin() - n * (length - allowed));
        a.setCenterOfMassTransform(moved);
        a.setInterpolationWorldTransform(moved);
        const btVector3 rel = a.getVelocityInLocalPoint(pa - a.getCenterOfMassPosition()) -
                              b.getVelocityInLocalPoint(pb - b.getCenterOfMassPosition());
        const btScalar away = rel.dot(n);
        if (away > 0) a.setLinearVelocity(a.getLinearVelocity() - n * away);
    }
}

void PhysicsWorld::Impl::writePoses() {
    if (writeOrder.size() != bodies.size()) writeOrder = bodies;
    for (RigidBody* b : writeOrder) PhysicsAccess::of(*b).depth = depthOf(b->transform());
    auto shallower = [](RigidBody* x, RigidBody* y) {
        return PhysicsAccess::of(*x).depth < PhysicsAccess::of(*y).depth;
    };
    if (!std::is_sorted(writeOrder.begin(), writeOrder.end(), shallower))
        std::stable_sort(writeOrder.begin(), writeOrder.end(), shallower);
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

// ---------------------------------------------------------------- contacts

void PhysicsWorld::Impl::visitManifold(const btPersistentManifold& m) {
    const PhysicsOwner* w0 = ownerOf(m.getBody0());
    const PhysicsOwner* w1 = ownerOf(m.getBody1());
    if (!w0 || !w1) return;
    bool trigger =
        w0->kind == PhysicsOwner::Kind::Trigger || w1->kind == PhysicsOwner::Kind::Trigger;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& pt = m.getContactPoint(i);
        Collider* c0 = w0->colliderAt(pt.m_index0);
        Collider* c1 = w1->colliderAt(pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        std::uint64_t id0 = PhysicsAccess::of(*c0).id, id1 = PhysicsAccess::of(*c1).id;
        bool swap = id1 < id0;
        std::uint64_t key = swap ? (id1 << 32 | id0) : (id0 << 32 | id1);
        // Touching, or closed within this step (the solver pushed on it). A
        // pair already in touch stays so within a small margin: a body resting
        // on two points may carry its weight on one for a step.
        float d = pt.getDistance();
        bool counts = d <= 0 || (!trigger && pt.getAppliedImpulse() > 0);
        if (!counts && d <= kStayMargin) {
            auto was = pairs_.find(key);
            counts = was != pairs_.end() && was->second.touching;
        }
        if (!counts) continue;
        auto it = pairs_.find(key);
        const bool fresh = it == pairs_.end();
        if (fresh) it = addPair(key);
        Pair& p = it->second;
        if (fresh || !p.seen) {
            const PhysicsOwner* wa = swap ? w1 : w0;
            const PhysicsOwner* wb = swap ? w0 : w1;
            p.a = Handle<Collider>(swap ? c1 : c0);
            p.b = Handle<Collider>(swap ? c0 : c1);
            p.bodyA = Handle<RigidBody>(wa->body);
            p.bodyB = Handle<RigidBody>(wb->body);
            p.trigger = trigger;
            p.velocityA = wa->body ? toVec(PhysicsAccess::of(*wa->body).preStepVelocity) : Vec3(0);
            p.velocityB = wb->body ? toVec(PhysicsAccess::of(*wb->body).preStepVelocity) : Vec3(0);
            p.seen = true;
        }
        // The points of the latest substep that saw the pair; the impulse of all.
        if (p.substep != substep_) {
            p.points.clear();
            p.substep = substep_;
        }
        // Bullet's normal points from body 1 to body 0.
        Vec3 n = toVec(pt.m_normalWorldOnB);
        if (swap) n = -n;
        // Overlapping: halfway between the surfaces; closing (speculative):
        // where it is about to land.
        Vec3 point =
            d <= 0 ? 0.5f * (toVec(pt.getPositionWorldOnA()) + toVec(pt.getPositionWorldOnB()))
                   : toVec(pt.getPositionWorldOnB());
        p.points.push_back({point, n, d});
        p.impulse += n * pt.getAppliedImpulse();
    }
}

std::map<std::uint64_t, PhysicsWorld::Impl::Pair>::iterator
PhysicsWorld::Impl::addPair(std::uint64_t key) {
    if (spareNodes_.empty()) return pairs_.try_emplace(key).first;
    auto node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = key;
    return pairs_.insert(std::move(node)).position;
}

void PhysicsWorld::Impl::spare(PairNode node) {
    // Kept with its points' room, and holding on to nothing it named.
    Pair& p = node.mapped();
    std::vector<RawPoint> points = std::move(p.points);
    p = Pair{};
    points.clear();
    p.points = std::move(points);
    spareNodes_.push_back(std::move(node));
}

void PhysicsWorld::Impl::beginContacts() {
    for (auto& [key, p] : pairs_) {
        p.seen = false;
        p.points.clear();
        p.impulse = Vec3(0);
        p.substep = -1;
    }
    substep_ = 0;
}

void PhysicsWorld::Impl::collectContacts() {
    // Predictive manifolds also sit in the dispatcher's list during the step;
    // visit each once. Looked up sorted: a crowd has many of both.
    const auto& predictive = world.predictiveManifolds();
    predictiveSorted_.clear();
    for (int i = 0; i < predictive.size(); ++i) predictiveSorted_.push_back(predictive[i]);
    std::sort(predictiveSorted_.begin(), predictiveSorted_.end());
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (!std::binary_search(predictiveSorted_.begin(), predictiveSorted_.end(), m))
            visitManifold(*m);
    }
    for (int i = 0; i < predictive.size(); ++i) visitManifold(*predictive[i]);
    ++substep_;
}

void PhysicsWorld::Impl::view(const Pair& p, bool fromA, Collision& c) const {
    c.collider = fromA ? p.b : p.a;
    c.body = fromA ? p.bodyB : p.bodyA;
    c.object.reset();
    if (Collider* other = c.collider.get()) c.object = Handle<SceneObject>(&other->object());
    c.relativeVelocity = fromA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.impulse = fromA ? p.impulse : -p.impulse;
    c.contacts.clear();
    for (const RawPoint& r : p.points)
        c.contacts.push_back({r.point, fromA ? r.normal : -r.normal, r.separation,
                              fromA ? p.a : p.b, fromA ? p.b : p.a});
}

void PhysicsWorld::Impl::deliverContacts() {
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.seen) {
            p.missed = 0;
            events_.push_back({p.touching ? EventType::Stay : EventType::Begin, &p});
            p.touching = true;
            ++it;
        } else if (p.touching && ++p.missed < kMissedStepsToEnd) {
            // Bullet drops a compound's piece from the pair now and then when
            // it rests exactly on a surface; one step apart is not an end.
            ++it;
        } else {
            const bool touching = p.touching;
            auto next = std::next(it);
            PairNode node = pairs_.extract(it);
            it = next;
            if (touching) {
                // The node keeps its place in memory however it is moved.
                events_.push_back({EventType::End, &node.mapped()});
                ended_.push_back(std::move(node));
            } else {
                spare(std::move(node));
            }
        }
    }
    // Hooks may change anything but the pairs, so they run only once the
    // pairs are settled.
    for (const Event& e : events_) {
        const Pair& pair = *e.pair;
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) continue;
        if (pair.trigger) {
            if (e.type == EventType::End) continue;
            bool enter = e.type == EventType::Begin;
            auto tell = [enter](Collider& self, Collider& other, RigidBody* body) {
                Handle<Collider> h(&other);
                forReceivers(self, body, [&](Component& comp) {
                    if (!h) return;
                    if (enter)
                        comp.onTriggerEnter(*h);
                    else
                        comp.onTriggerStay(*h);
                });
            };
            tell(*a, *b, pair.bodyA.get());
            if (Collider* b2 = pair.b.get(); b2 && pair.a) tell(*b2, *pair.a, pair.bodyB.get());
            continue;
        }
        EventType type = e.type;
        auto tell = [type](Collider& self, const Collision& c, RigidBody* body) {
            forReceivers(self, body, [&](Component& comp) {
                switch (type) {
                case EventType::Begin:
                    comp.onContactBegin(c);
                    break;
                case EventType::Stay:
                    comp.onContactStay(c);
                    break;
                case EventType::End:
                    comp.onContactEnd(c);
                    break;
                }
            });
        };
        // Each side's report is written into a kept one, so that reports
        // cost no allocation once their points have fitted.
        Collision& fromA = views_[0];
        view(pair, true, fromA);
        tell(*a, fromA, pair.bodyA.get());
        if (Collider* b2 = pair.b.get()) {
            Collision& fromB = views_[1];
            view(pair, false, fromB);
            tell(*b2, fromB, pair.bodyB.get());
        }
    }
    events_.clear();
    for (PairNode& node : ended_) spare(std::move(node));
    ended_.clear();
}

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

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::cast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) {
    Vec3 dir = normalizedOrZero(direction);
    if (isZero(dir) || !(maxDistance > 0)) return false;
    maxDistance = std::min(maxDistance, kMaxCastDistance);
    // The colliders as the last step resolved them, and any added or removed
    // since: resolving every collider again on each cast made a crowd's
    // casts cost the square of its size.
    syncIfChanged();
    QueryFilter filter{layerMask,
                       triggers == QueryTriggers::Collide ||
                           (triggers == QueryTriggers::UseGlobal && self.queriesHitTriggers)};
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + dir * maxDistance);
    Collider* found = nullptr;
    btScalar fraction = 1;
    btVector3 point, normal;
    if (radius <= 0) {
        RayQuery q(from, to, filter);
        // The GJK cast lands on the surface; the default one can stop millimetres short.
        q.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, q);
        if (!q.hasHit() || !q.hit) return false;
        found = q.hit;
        fraction = q.m_closestHitFraction;
        point = q.m_hitPointWorld;
        normal = q.m_hitNormalWorld;
    } else {
        btSphereShape sphere(radius);
        SweepQuery q(from, to, filter);
        btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
        world.convexSweepTest(&sphere, start, end, q, 0);
        if (!q.hasHit() || !q.hit) return false;
        found = q.hit;
        fraction = q.m_closestHitFraction;
        point = q.m_hitPointWorld;
        normal = q.m_hitNormalWorld;
    }
    hit.point = toVec(point);
    hit.normal = normalizedOrZero(toVec(normal));
    hit.distance = fraction * maxDistance;
    hit.collider = Handle<Collider>(found);
    hit.body = Handle<RigidBody>(found->attachedRigidBody());
    hit.object = Handle<SceneObject>(&found->object());
    return true;
}

// ---------------------------------------------------------------- public

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
    return engine.addSystem<PhysicsWorld>(engine);
}

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return toVec(impl_->gravity);
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = toBt(g);
    impl_->world.setGravity(impl_->gravity);
    for (RigidBody* b : impl_->bodies) impl_->applyGravity(PhysicsAccess::of(*b));
}

int PhysicsWorld::solverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}

void PhysicsWorld::setSolverIterations(int n) {
    impl_->world.getSolverInfo().m_numIterations = std::max(1, n);
}

bool PhysicsWorld::separatesWithoutSpeed() const {
    return impl_->world.getSolverInfo().m_splitImpulsePenetrationThreshold >= 0;
}

void PhysicsWorld::setSeparatesWithoutSpeed(bool on) {
    // Bullet's own default depth from which overlaps are split off.
    constexpr btScalar kDefaultSplitDepth = -0.04f;
    impl_->world.getSolverInfo().m_splitImpulsePenetrationThreshold = on ? 0 : kDefaultSplitDepth;
}

int PhysicsWorld::substeps() const {
    return impl_->substeps;
}

void PhysicsWorld::setSubsteps(int n) {
    impl_->substeps = std::max(1, n);
}

bool PhysicsWorld::exactJointTrees() const {
    return impl_->solver.exactTrees;
}

void PhysicsWorld::setExactJointTrees(bool on) {
    impl_->solver.exactTrees = on;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    a = clampLayer(a);
    b = clampLayer(b);
    auto set = [&](int x, int y) {
        if (collide)
            impl_->matrix[static_cast<std::size_t>(x)] |= 1u << y;
        else
            impl_->matrix[static_cast<std::size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Existing pairs were admitted under the old matrix.
    for (RigidBody* body : impl_->bodies) {
        BodyNative& n = PhysicsAccess::of(*body);
        if (n.owner.layer == a || n.owner.layer == b)
            impl_->world.refreshBroadphaseProxy(n.body.get());
    }
    for (Collider* c : impl_->colliders) {
        ColliderNative& n = PhysicsAccess::of(*c);
        if (n.placement == Placement::Standalone && (n.owner.layer == a || n.owner.layer == b))
            impl_->world.refreshBroadphaseProxy(&n.object);
    }
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    return (impl_->matrix[static_cast<std::size_t>(clampLayer(a))] >> clampLayer(b)) & 1u;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    return impl_->cast(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return impl_->cast(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) {
    return impl_->cast(origin, std::max(radius, 1e-4f), direction, hit, maxDistance, layerMask,
                       triggers);
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::jointCount() const {
    return impl_->world.getNumConstraints();
}

} // namespace bk
