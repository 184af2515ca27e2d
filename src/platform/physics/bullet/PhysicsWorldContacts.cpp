// Contacts and triggers: the pairs read from the manifolds after each
// substep, then told to both sides as begin, stay and end.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// How far apart a pair in touch may drift before its contact ends, and for
// how many steps in a row it must be apart.
constexpr float kStayMargin = 0.005f;
constexpr int kMissedStepsToEnd = 2;
// The most points a Bullet manifold holds.
constexpr std::size_t kManifoldPoints = MANIFOLD_CACHE_SIZE;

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

} // namespace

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
    if (spareNodes_.empty()) {
        // More pairs in touch than ever: room for half as many again, so that
        // a fight's new highs take from the heap ever more rarely. Each with
        // room for a manifold's points at once, rather than growing one by one.
        std::map<std::uint64_t, Pair> fresh;
        const std::size_t more = std::max<std::size_t>(64, pairs_.size() / 2);
        for (std::size_t i = 0; i < more; ++i)
            fresh.try_emplace(i).first->second.points.reserve(kManifoldPoints);
        while (!fresh.empty()) spareNodes_.push_back(fresh.extract(fresh.begin()));
        // A step's events and ended pairs are at most one per node.
        const std::size_t nodes = pairs_.size() + spareNodes_.size();
        events_.reserve(nodes);
        ended_.reserve(nodes);
    }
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

} // namespace bk
