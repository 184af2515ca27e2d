// Ray and sphere casts and shape overlaps, filtered by layer mask and by triggers.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Which Bullet objects a cast may report, and the collider it names.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;

    // Before the narrow phase: an object none of whose colliders is on a
    // layer of the mask is never tested.
    bool accepts(const btCollisionObject* o) const {
        const PhysicsOwner* w = ownerOf(o);
        if (!w || (!triggers && w->kind == PhysicsOwner::Kind::Trigger)) return false;
        // No children means a standalone object or a body with one collider at most, so the
        // collider pointer decides and may be null.
        if (w->children.empty()) return w->collider && onMask(*w->collider);
        // One child on the mask lets the whole compound through. Slots that detach emptied are
        // null until the body is rebuilt.
        for (const Collider* c : w->children)
            if (c && onMask(*c)) return true;
        return false;
    }
    bool onMask(const Collider& c) const {
        // Read from the object at the moment of the query, so a layer changed since the last step
        // counts already.
        return mask & Layers::bit(clampLayer(c.object().layer));
    }
    // Names the collider that was hit. Bullet passes a compound's child number in m_triangleIndex.
    // The mask is tested again because accepts judged the whole object: with children on layers 2
    // and 5 and a mask of layer 5, a hit on the layer 2 child still arrives and is dropped here.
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
        // Handing back the unchanged fraction leaves the range of the cast as it was, so the ray
        // goes through this collider and can still hit one behind it.
        if (!c) return m_closestHitFraction;
        // The base class expects a reported hit to be no farther than the closest so far, so the
        // collider stored last belongs to the fraction it keeps.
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

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(QueryFilter f, const btCollisionObject* probe, const btCollisionObject* own)
        : filter(f), probe(probe), own(own) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        // own is the body the queried collider belongs to, so its siblings in the same compound
        // are not reported.
        return o != probe && o != own && filter.accepts(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points a small distance apart; mere touching, at 0, does not count
        // as overlap. The value returned is not used by the contact test.
        if (!(cp.getDistance() < 0)) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
        const PhysicsOwner* w = ownerOf(other->getCollisionObject());
        // For a compound m_index is the child's number, in the order of the owner's children.
        Collider* c = w ? w->colliderAt(w->children.empty() ? -1 : other->m_index) : nullptr;
        if (!c || !filter.onMask(*c)) return 0;
        // Several points can come from one collider, which is listed once.
        for (const Handle<Collider>& h : found)
            if (h.get() == c) return 0;
        found.emplace_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    const btCollisionObject* own;
    std::vector<Handle<Collider>> found;
};

} // namespace

// Tests a temporary shape at the collider's present transform, so the collider itself is queried
// where it is now rather than where the last step left it. The others are met where their Bullet
// objects stand.
std::vector<Handle<Collider>>
PhysicsWorld::Impl::overlaps(const Collider& c, std::uint32_t layerMask, QueryTriggers triggers) {
    syncIfChanged();
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    std::unique_ptr<btCollisionShape> shape = shapeOf(c.geometry(), scale);
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    probe.setWorldTransform(toBt(t.position() + t.rotation() * (scale * c.center), t.rotation()));
    const RigidBody* body = findOwner(c);
    QueryFilter filter{layerMask,
                       triggers == QueryTriggers::Collide ||
                           (triggers == QueryTriggers::UseGlobal && self.queriesHitTriggers)};
    OverlapQuery q(filter, &probe, body ? PhysicsAccess::of(*body).body.get() : nullptr);
    world.contactTest(&probe, q);
    return q.found;
}

// A radius of 0 or less casts a ray, a larger one sweeps a sphere. hit is written only when the
// result is true.
bool PhysicsWorld::Impl::cast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) {
    Vec3 dir = normalizedOrZero(direction);
    if (isZero(dir) || !(maxDistance > 0)) return false;
    // An endless distance would give an end point that is not finite, and the fraction times the
    // distance would mean nothing.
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
    // A fraction of 0.25 over 40 m gives 10 m. For a sphere this is how far its centre travels,
    // not the distance from the origin to point.
    hit.distance = fraction * maxDistance;
    hit.collider = Handle<Collider>(found);
    hit.body = Handle<RigidBody>(found->attachedRigidBody());
    hit.object = Handle<SceneObject>(&found->object());
    return true;
}

} // namespace bk
