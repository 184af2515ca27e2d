#include "platform/physics/bullet/JointSolver.h"

#include <algorithm>
#include <cstdint>

#include "platform/physics/bullet/JointPool.h"

namespace bk {

namespace {
// The solver whose sweeps run on this thread (worlds step on several
// threads at once in the lab).
thread_local JointSolver* tSweeping = nullptr;

// Whether row lies in pool, and where.
int placeIn(const btConstraintArray& pool, const btSolverConstraint& row) {
    if (pool.size() == 0) return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(&row);
    const auto first = reinterpret_cast<std::uintptr_t>(&pool[0]);
    if (at < first) return -1;
    const std::uintptr_t place = (at - first) / sizeof(btSolverConstraint);
    return place < static_cast<std::uintptr_t>(pool.size()) ? static_cast<int>(place) : -1;
}
} // namespace

void JointSolver::takeSweeps() {
    if (getActiveConstraintRowSolverLowerLimit() != &sweepContact) {
        bulletContact_ = getActiveConstraintRowSolverLowerLimit();
        setConstraintRowSolverLowerLimit(&sweepContact);
    }
}

btScalar JointSolver::sweepContact(btSolverBody& a, btSolverBody& b,
                                   const btSolverConstraint& row) {
    JointSolver* s = tSweeping;
    // Contacts between two trees (one fighter against another) stay
    // Bullet's: swept through both, two fighters locked together spun each
    // other up to 31 m/s in one match of 200. So do the friction rows and
    // the joint rows left to the sweeps: friction swept through the tree
    // (against the floor too) took the speed out of the punch and the kick,
    // neither of which landed in the lab, and a limit just reached let a
    // chain on its limits bend past them.
    if (s->tree_.holdsAlone(row.m_solverBodyIdA, row.m_solverBodyIdB)) {
        const int key = placeIn(s->m_tmpSolverContactConstraintPool, row);
        btScalar residual;
        if (key >= 0 && s->tree_.solveRow(row, key, s->m_tmpSolverBodyPool, residual))
            return residual;
    }
    return s->bulletContact_(a, b, row);
}

btScalar JointSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    if (!exactTrees) {
        // Bullet's own sweeps, whatever another step of this solver chose.
        if (bulletContact_) setConstraintRowSolverLowerLimit(bulletContact_);
        bulletContact_ = nullptr;
        return r;
    }
    tree_.build(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool);
    tree_.beginRows(m_tmpSolverContactConstraintPool.size());
    tSweeping = this;
    takeSweeps();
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
    if (exactTrees) {
        tree_.solve(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool);
        tSweeping = this;
        takeSweeps();
    }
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

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    if (exactTrees) {
        tree_.writeBack(m_tmpSolverNonContactConstraintPool);
        btConstraintArray& pool = m_tmpSolverNonContactConstraintPool;
        forEachJoint(pool, [&](JointConstraint& c, int first, int count) {
            c.keepImpulses(&pool[first], count);
        });
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies,
                                                                              info);
}

} // namespace bk
