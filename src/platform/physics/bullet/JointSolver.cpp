#include "platform/physics/bullet/JointSolver.h"

#include <algorithm>

#include "platform/physics/bullet/GrowingRoom.h"
#include "platform/physics/bullet/JointPool.h"

namespace bk {

namespace {

// The solver whose rows are being solved on this thread: Bullet's row
// solvers are plain functions of the row and its two bodies.
thread_local JointSolver* solving = nullptr;

} // namespace

void JointSolver::contactsThroughTrees() {
    const int n = m_tmpSolverContactConstraintPool.size();
    roomFor(through_, static_cast<std::size_t>(n));
    through_.assign(static_cast<std::size_t>(n), Through{});
    responses_.clear();
    for (int i = 0; i < n; ++i) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
        const int a = row.m_solverBodyIdA, b = row.m_solverBodyIdB;
        const int ta = tree_.treeOf(a), tb = tree_.treeOf(b);
        // A contact of a tree with what no tree holds, or of two trees: a
        // blade held on an arm weighs the arm, and a forearm it strikes
        // weighs the body. A tree touching itself stays Bullet's: the two
        // sides' answers would each leave out the other's.
        if ((ta < 0 && tb < 0) || ta == tb || !(row.m_jacDiagABInv > 0)) continue;
        const int first = static_cast<int>(responses_.size());
        btScalar alone = 0, through = 0;
        bool any = false;
        auto side = [&](int body, const btVector3& normal, const btVector3& arm,
                        const btVector3& angular) {
            const btSolverBody& sb = m_tmpSolverBodyPool[body];
            if (!sb.m_originalBody) return; // static: nothing moves
            const btVector3 linear = normal * sb.internalGetInvMass();
            const btScalar own = linear.dot(normal) + arm.dot(angular);
            const std::size_t mark = responses_.size();
            const btScalar held = tree_.respond(body, normal, arm, responses_);
            alone += own;
            // A tree only adds weight; an answer that says otherwise is
            // rounding in an ill-conditioned tree, and the body is taken alone.
            if (held > 1e-3f * own && held <= 1.001f * own) {
                through += held;
                any = true;
                return;
            }
            responses_.resize(mark);
            responses_.push_back({body, linear, angular});
            through += own;
        };
        side(a, row.m_contactNormal1, row.m_relpos1CrossNormal, row.m_angularComponentA);
        side(b, row.m_contactNormal2, row.m_relpos2CrossNormal, row.m_angularComponentB);
        if (!any || !(through > 0)) {
            responses_.resize(static_cast<std::size_t>(first));
            continue;
        }
        // The aim stays a velocity: its impulse grows with the weight.
        const btScalar heavier = alone / through;
        row.m_jacDiagABInv *= heavier;
        row.m_rhs *= heavier;
        row.m_cfm *= heavier;
        const Through& th = through_[static_cast<std::size_t>(i)] = {
            first, static_cast<int>(responses_.size()) - first, heavier};
        // Bullet warm-started the row on its two bodies alone.
        if (const btScalar j = row.m_appliedImpulse; j != 0) {
            applyRowImpulse(row, m_tmpSolverBodyPool, -j);
            applyThrough(th, j);
        }
    }
}

void JointSolver::applyThrough(const Through& th, btScalar impulse) {
    for (int k = th.first; k < th.first + th.count; ++k) {
        const JointTree::Response& r = responses_[static_cast<std::size_t>(k)];
        btSolverBody& body = m_tmpSolverBodyPool[r.body];
        body.internalGetDeltaLinearVelocity() += r.linear * impulse;
        body.internalGetDeltaAngularVelocity() += r.angular * impulse;
    }
}

const JointSolver::Through* JointSolver::throughOf(const btSolverConstraint& c) const {
    const auto i = static_cast<std::size_t>(&c - &m_tmpSolverContactConstraintPool[0]);
    return i < through_.size() && through_[i].count > 0 ? &through_[i] : nullptr;
}

btScalar JointSolver::resolveContact(btSolverBody& a, btSolverBody& b,
                                     const btSolverConstraint& c) {
    JointSolver& s = *solving;
    const Through* through = s.throughOf(c);
    if (!through) return s.bulletContact_(a, b, c);
    const Through& th = *through;
    btScalar delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    delta -= (c.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
              c.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity())) *
             c.m_jacDiagABInv;
    delta -= (c.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
              c.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity())) *
             c.m_jacDiagABInv;
    const btScalar sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    s.applyThrough(th, delta);
    return delta / c.m_jacDiagABInv;
}

btScalar JointSolver::resolvePush(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    // The push stays with the bodies alone, as Bullet weighs them (its aim
    // was not rescaled); solvePush then spreads it over the tree.
    JointSolver& s = *solving;
    const Through* through = s.throughOf(c);
    if (!through || c.m_rhsPenetration == 0) return s.bulletPush_(a, b, c);
    btSolverConstraint alone = c;
    alone.m_jacDiagABInv /= through->heavier;
    alone.m_cfm /= through->heavier;
    const btScalar r = s.bulletPush_(a, b, alone);
    c.m_appliedPushImpulse = alone.m_appliedPushImpulse;
    return r;
}

btScalar JointSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // Bullet resizes these to exactly this step's counts.
    keepRoom(m_tmpSolverBodyPool);
    keepRoom(m_tmpConstraintSizesPool);
    keepRoom(m_tmpSolverNonContactConstraintPool);
    keepRoom(m_orderTmpConstraintPool);
    keepRoom(m_orderNonContactConstraintPool);
    keepRoom(m_orderFrictionConstraintPool);
    keepRoom(m_kinematicBodyUniqueIdToSolverBodyTable);
    if (!bulletContact_) {
        bulletContact_ = getActiveConstraintRowSolverLowerLimit();
        bulletPush_ = m_resolveSplitPenetrationImpulse;
    }
    setConstraintRowSolverLowerLimit(exactTrees ? &resolveContact : bulletContact_);
    m_resolveSplitPenetrationImpulse = exactTrees ? &resolvePush : bulletPush_;
    if (!exactTrees) return r;
    solving = this;
    tree_.build(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool, info.m_splitImpulse);
    contactsThroughTrees();
    // The rows left to the sweeps start from last step's impulses (the tree
    // solves its own from wherever they start).
    btConstraintArray& pool = m_tmpSolverNonContactConstraintPool;
    forEachJoint(pool, [&](JointConstraint& c, int first, int count) {
        for (int j = 0; j < count; ++j) {
            btSolverConstraint& row = pool[first + j];
            if (row.m_overrideNumSolverIterations == 0) continue;
            // Within this step's bounds: a force limit or a one-sided limit
            // may have changed since.
            btScalar impulse = std::clamp(c.keptImpulse(j), row.m_lowerLimit, row.m_upperLimit);
            if (impulse == 0) continue;
            row.m_appliedImpulse = impulse;
            applyRowImpulse(row, m_tmpSolverBodyPool, impulse);
        }
    });
    return r;
}

btScalar JointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                           btPersistentManifold** manifolds, int numManifolds,
                                           btTypedConstraint** constraints, int numConstraints,
                                           const btContactSolverInfo& info,
                                           btIDebugDraw* debugDrawer) {
    // Exact for the tree rows given what the other rows did last; the sweep
    // that follows then sees joints that already carry their load.
    if (exactTrees) tree_.solve(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool);
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
}

void JointSolver::solveGroupCacheFriendlySplitImpulseIterations(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The contacts' pushes out of overlap move bodies by position, which the
    // joints' rows never see: a hand pushed out of the chest every substep
    // stood 2 cm off its elbow while its velocities held the joint exactly.
    if (exactTrees && info.m_splitImpulse)
        tree_.solvePush(m_tmpSolverBodyPool, info.m_splitImpulseTurnErp);
}

void JointSolver::guardTurns(btScalar substep) {
    const btScalar most = kMostTurn / substep;
    for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i) {
        if (!tree_.holds(i)) continue;
        btSolverBody& b = m_tmpSolverBodyPool[i];
        // What the body ends the substep turning at: its velocity, the
        // torques' push, and what the rows have done.
        const btVector3 start = b.m_angularVelocity + b.m_externalTorqueImpulse;
        const btVector3 w = start + b.m_deltaAngularVelocity;
        const btScalar turn = w.length();
        if (turn <= most) continue;
        b.m_deltaAngularVelocity = w * (most / turn) - start;
        ++guardedTurns;
    }
}

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    if (exactTrees) {
        // The last word is the joints': a sweep that ends the step leaves
        // them off by what its contacts did last, and where a contact
        // presses a body its tree holds stiffly (a gun arm folded onto its
        // own chest) the sweeps converge so slowly that the anchors stood
        // 5-13 cm apart for seconds. So the tree is solved once more, and
        // the joint rows the sweeps own (a limit just reached) get a last
        // pass after it, which a steady load on a limit needs to stay
        // there. A contact this leaves pressing a little is pushed out of
        // overlap at the next substep. A body of a tree turning faster
        // than a joint can follow at all is slowed first (guardTurns).
        guardTurns(info.m_timeStep);
        tree_.solve(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool);
        btConstraintArray& rows = m_tmpSolverNonContactConstraintPool;
        for (int i = 0; i < rows.size(); ++i) {
            btSolverConstraint& row = rows[m_orderNonContactConstraintPool[i]];
            if (row.m_overrideNumSolverIterations == 0) continue; // the tree's
            resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        }
        tree_.writeBack(rows);
        forEachJoint(rows, [&](JointConstraint& c, int first, int count) {
            c.keepImpulses(&rows[first], count);
        });
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies,
                                                                              info);
}

} // namespace bk
