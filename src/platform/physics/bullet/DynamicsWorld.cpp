/*
 * Replaces the solving and predictive contact stages of Bullet's discrete world and adds a spin
 * cap ahead of its integration. Solving sorts the joints by island, notes where each island's
 * joints lie, and lets IslandBatcher gather islands into batches for the solver. Predictive
 * contacts come from sweeping the convex pieces of fast bodies along their coming motion. The
 * island tables and batch arrays belong to the world and are emptied without giving up their
 * storage, so later steps can reuse it.
 */
#include "platform/physics/bullet/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsNative.h"

namespace bk {

namespace {

// Closest hit ahead of a moving body, skipping itself, triggers, pairs that
// are filtered out, and surfaces it is moving away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(btCollisionObject* me, const btVector3& motion, btOverlappingPairCache* pairs,
                  btDispatcher* dispatcher)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion), me(me), motion(motion),
          pairs(pairs), dispatcher(dispatcher) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !other->hasContactResponse()) return false;
        // The pair cache and the dispatcher are asked just as for ordinary contacts, so a pair
        // kept from colliding gets no predictive contact either.
        if (!pairs->needsBroadphaseCollision(proxy, me->getBroadphaseHandle())) return false;
        return dispatcher->needsCollision(me, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Returning without calling the base leaves the closest hit found so far unchanged.
        if (r.m_hitCollisionObject == me) return 1;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // The normal points from the surface towards the mover, so an approach gives a negative
        // product. Moving along (0, -1, 0), a floor with normal (0, 1, 0) gives -1 and is kept; a
        // ceiling with normal (0, -1, 0) gives 1 and is skipped, as is a surface slid along, which
        // gives 0.
        if (n.dot(motion) >= 0) return 1;
        hitIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    btCollisionObject* me;
    btVector3 motion;
    btOverlappingPairCache* pairs;
    btDispatcher* dispatcher;
    int hitIndex = -1;
};

// The island a joint is solved in: its first body's, or its second's when
// the first is in none (static or the world).
int islandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

} // namespace

// Hands the islands to the solver in batches of at least the solver info's
// minimum size, each with its bodies, contacts and joints.
struct IslandBatcher : btSimulationIslandManager::IslandCallback {
    IslandBatcher(DynamicsWorld& w, btContactSolverInfo& info, btTypedConstraint** sorted,
                  int count)
        : w(w), info(info), sorted(sorted), count(count) {}

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override {
        if (islandId < 0) {
            // Islands not split: everything in one go.
            w.m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds,
                                             count ? sorted : nullptr, count, info,
                                             w.getDebugDrawer(), w.getDispatcher());
            return;
        }
        btTypedConstraint** first = nullptr;
        int joints = 0;
        // The tables reach only as far as the highest island that has a joint, so an id past their
        // end means an island without joints.
        if (islandId < w.islandStart_.size() && w.islandCount_[islandId] > 0) {
            first = sorted + w.islandStart_[islandId];
            joints = w.islandCount_[islandId];
        }
        // With no minimum to reach, each island is solved at once and nothing is copied.
        if (info.m_minimumSolverBatchSize <= 1) {
            w.m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds, first,
                                             joints, info, w.getDebugDrawer(), w.getDispatcher());
            return;
        }
        // The pointers are copied because a batch outlives this call, while the island manager
        // reuses its arrays for the next island.
        for (int i = 0; i < numBodies; ++i) w.batchBodies_.push_back(bodies[i]);
        for (int i = 0; i < numManifolds; ++i) w.batchManifolds_.push_back(manifolds[i]);
        for (int i = 0; i < joints; ++i) w.batchConstraints_.push_back(first[i]);
        // Only joints and manifolds count, not bodies. With a minimum of 128, islands of 100 and
        // 20 wait, and a third of 10 brings the total to 130 and sends all three. An island is
        // never divided between batches.
        if (w.batchConstraints_.size() + w.batchManifolds_.size() > info.m_minimumSolverBatchSize)
            flush();
    }

    void flush() {
        // An empty array has no element 0 to take the address of, so it is passed as null with a
        // count of 0.
        w.m_constraintSolver->solveGroup(
            w.batchBodies_.size() ? &w.batchBodies_[0] : nullptr, w.batchBodies_.size(),
            w.batchManifolds_.size() ? &w.batchManifolds_[0] : nullptr, w.batchManifolds_.size(),
            w.batchConstraints_.size() ? &w.batchConstraints_[0] : nullptr,
            w.batchConstraints_.size(), info, w.getDebugDrawer(), w.getDispatcher());
        w.batchBodies_.resize(0);
        w.batchManifolds_.resize(0);
        w.batchConstraints_.resize(0);
    }

    DynamicsWorld& w;
    btContactSolverInfo& info;
    btTypedConstraint** sorted;
    int count;
};

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    const int n = getNumConstraints();
    m_sortedConstraints.resize(n);
    // A copy is sorted, which leaves the world's own list in the order the joints were added or
    // removed.
    for (int i = 0; i < n; ++i) m_sortedConstraints[i] = m_constraints[i];
    struct ByIsland {
        bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
            return islandOf(a) < islandOf(b);
        }
    };
    m_sortedConstraints.quickSort(ByIsland());
    // Sorted, each island's joints lie together.
    islandStart_.resize(0);
    islandCount_.resize(0);
    // Island ids run up to the number of objects; room for all of them at
    // once, rather than a new block each time a step has one island more.
    if (islandStart_.capacity() < getNumCollisionObjects()) {
        islandStart_.reserve(getNumCollisionObjects());
        islandCount_.reserve(getNumCollisionObjects());
    }
    for (int i = 0; i < n; ++i) {
        const int island = islandOf(m_sortedConstraints[i]);
        // A joint with neither body in an island has a negative tag. It sorts to the front and
        // stays out of the tables, so it reaches the solver only when islands are not split.
        if (island < 0) continue;
        if (island >= islandStart_.size()) {
            islandStart_.resize(island + 1, 0);
            islandCount_.resize(island + 1, 0);
        }
        // The first joint seen of an island sets its start. Joints sorted as islands -1, 0, 0, 2
        // give island 0 start 1 and count 2, island 1 count 0, and island 2 start 3 and count 1.
        if (islandCount_[island]++ == 0) islandStart_[island] = i;
    }
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);
    IslandBatcher batcher(*this, info, n ? &m_sortedConstraints[0] : nullptr, n);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &batcher);
    // The last islands may not have filled a batch; without this they would go unsolved. It has to
    // come before allSolved, which closes the solve.
    batcher.flush();
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // The previous manifolds are released even when continuous detection is off, so none of them
    // lingers after it is switched off.
    releasePredictiveContacts();
    if (!getDispatchInfo().m_useContinuous) return;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        btScalar threshold2 = body->getCcdSquareMotionThreshold();
        // A threshold of 0 means that the body has not asked to be swept.
        if (threshold2 <= 0) continue;
        btTransform predicted;
        body->predictIntegratedTransform(timeStep, predicted);
        const btTransform& now = body->getWorldTransform();
        btVector3 motion = predicted.getOrigin() - now.getOrigin();
        // Both sides are squared lengths. With a threshold of 0.1 m, a body moving 0.5 m in the
        // step compares 0.25 with 0.01 and is swept.
        if (motion.length2() <= threshold2) continue;

        // The earliest hit over the body's convex pieces, swept without turning.
        const btCollisionShape* shape = body->getCollisionShape();
        btScalar best = 1;
        int bestPiece = -1, bestHitIndex = -1;
        const btCollisionObject* bestObject = nullptr;
        btVector3 bestPoint, bestNormal;
        auto sweep = [&](const btConvexShape* piece, const btTransform& from, int pieceIndex) {
            btTransform to = from;
            to.setOrigin(from.getOrigin() + motion);
            SweepCallback cb(body, motion, getBroadphase()->getOverlappingPairCache(),
                             getDispatcher());
            convexSweepTest(piece, from, to, cb, getDispatchInfo().m_allowedCcdPenetration);
            // Each piece has its own callback, so the earliest hit of the whole body is kept here;
            // on a tie the first piece stays.
            if (cb.hasHit() && cb.m_closestHitFraction < best) {
                best = cb.m_closestHitFraction;
                bestPiece = pieceIndex;
                bestHitIndex = cb.hitIndex;
                bestObject = cb.m_hitCollisionObject;
                bestPoint = cb.m_hitPointWorld;
                bestNormal = cb.m_hitNormalWorld;
            }
        };
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // Children that are not convex are passed over, yet c still counts them, so the index
            // stored in the contact names the right child.
            for (int c = 0; c < compound->getNumChildShapes(); ++c)
                if (compound->getChildShape(c)->isConvex())
                    sweep(static_cast<const btConvexShape*>(compound->getChildShape(c)),
                          now * compound->getChildTransform(c), c);
        } else if (shape->isConvex()) {
            sweep(static_cast<const btConvexShape*>(shape), now, -1);
        }
        if (!bestObject) continue;

        // A speculative contact: the solver lets the body close the gap and no more.
        btVector3 travel = motion * best;
        // The gap is measured along the normal. With a motion of (0, -2, 0), a hit at 0.25 and a
        // normal pointing up, travel is (0, -0.5, 0), the distance is 0.5, and onA lies 0.5 above
        // onB.
        btScalar distance = travel.dot(-bestNormal);
        btVector3 onB = bestPoint;
        btVector3 onA = bestPoint - travel;
        btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, bestObject);
        m_predictiveManifolds.push_back(manifold);
        btManifoldPoint pt(now.inverse() * onA, bestObject->getWorldTransform().inverse() * onB,
                           bestNormal, distance);
        pt.m_positionWorldOnA = onA;
        pt.m_positionWorldOnB = onB;
        pt.m_index0 = bestPiece;
        pt.m_index1 = bestHitIndex;
        // The flag marks the point as predictive; Bullet otherwise asserts that a new point lies
        // within its contact distance, which a gap like this can exceed.
        int at = manifold->addManifoldPoint(pt, true);
        btManifoldPoint& added = manifold->getContactPoint(at);
        added.m_combinedFriction = gCalculateCombinedFrictionCallback(body, bestObject);
        // The shapes have not met yet, so the contact must only stop the approach and not add a
        // rebound.
        added.m_combinedRestitution = 0;
    }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const auto* owner = static_cast<const PhysicsOwner*>(body->getUserPointer());
        if (!owner || !owner->body) continue;
        const btScalar cap = owner->body->maxAngularVelocity;
        const btVector3 w = body->getAngularVelocity();
        const btScalar spin = w.length();
        // Scaling the whole vector keeps the axis: (0, 30, 40) has length 50 and under a cap of 25
        // becomes (0, 15, 20). The default cap is infinite and is never exceeded.
        if (spin > cap) body->setAngularVelocity(w * (cap / spin));
    }
    // Comes after the caps, so that the poses are turned by the limited spin in this same step.
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

} // namespace bk
