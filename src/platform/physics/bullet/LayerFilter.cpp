/*
 * Answers Bullet's broadphase when two bounding boxes overlap: objects that both have an owner are
 * judged by body, kind and layer, and other pairs fall back on Bullet's group and mask bits.
 */
#include "platform/physics/bullet/LayerFilter.h"

#include "platform/physics/bullet/PhysicsNative.h"

namespace bk {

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
    // Layers 3 and 5 test bit 5 of row 3. Only the first proxy's row is read, and Bullet picks the
    // order, so the matrix must be symmetric.
    return ((*matrix)[static_cast<std::size_t>(w0->layer)] >> w1->layer) & 1u;
}

} // namespace bk
