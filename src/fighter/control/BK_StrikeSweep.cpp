#include "fighter/control/BK_StrikeSweep.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_StrikeSweep::onStart() {
    last_.clear();
    if (RigidBody* b = body.get())
        for (const Vec3& p : points) last_.push_back(b->transform().transformPoint(p));
}

float BK_StrikeSweep::firstTouch(const Vec3& from, const Vec3& dir, float length) const {
    const Transform& self = transform().root();
    PhysicsWorld& world = PhysicsWorld::of(engine());
    float travelled = 0;
    // A cast that starts inside a collider does not see it, so stepping just
    // past one of our own parts looks beyond it.
    for (int i = 0; i < 6 && travelled < length; ++i) {
        RaycastHit hit;
        if (!world.sphereCast(from + dir * travelled, radius, dir, hit, length - travelled, layers,
                              QueryTriggers::Ignore))
            return -1;
        const SceneObject* o = hit.object.get();
        if (!o || &o->transform().root() != &self) return travelled + hit.distance;
        travelled += hit.distance + 0.01f;
    }
    return -1;
}

void BK_StrikeSweep::onFixedStep() {
    RigidBody* b = body.get();
    if (!b || last_.size() != points.size()) return;
    const Transform& t = b->transform();
    // Farther than any strike goes in a step: that was a teleport, not a strike.
    const float reach = 5;

    // The earliest touch along the step, as a share of each point's path.
    float best = 2;
    Vec3 shift{0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 now = t.transformPoint(points[i]);
        const Vec3 path = now - last_[i];
        const float length = glm::length(path);
        // Short paths are the contact test's own business.
        if (length <= radius || length > reach) continue;
        const Vec3 dir = path / length;
        float d = firstTouch(last_[i], dir, length);
        if (d < 0 || d / length >= best) continue;
        best = d / length;
        shift = last_[i] + dir * (d + overlap * radius) - now;
    }
    if (best <= 1) {
        b->setPosition(b->position() + shift);
        for (const Handle<RigidBody>& h : carried)
            if (RigidBody* c = h.get()) c->setPosition(c->position() + shift);
        ++caught_;
    }
    for (std::size_t i = 0; i < points.size(); ++i) last_[i] = t.transformPoint(points[i]);
}

} // namespace bk
