#include "platform/physics/JointSolver.h"

#include <algorithm>

#include "platform/physics/JointConstraint.h"

namespace bk {

template <class F> void JointSolver::forEachJoint(F&& f) {
    btConstraintArray& pool = m_tmpSolverNonContactConstraintPool;
    const int n = pool.size();
    // A constraint's rows are consecutive and in the order it gave them.
    for (int at = 0; at < n;) {
        void* owner = pool[at].m_originalContactPoint;
        int end = at + 1;
        while (end < n && pool[end].m_originalContactPoint == owner) ++end;
        auto* c = static_cast<btTypedConstraint*>(owner);
        if (c->getUserConstraintType() == JointConstraint::kUserType)
            f(*static_cast<JointConstraint*>(c), &pool[at], end - at);
        at = end;
    }
}

btScalar JointSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    if (!exactTrees) return r;
    tree_.build(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool);
    // The rows left to the sweeps start from last step's impulses (the tree
    // solves its own from wherever they start).
    forEachJoint([this](JointConstraint& c, btSolverConstraint* rows, int count) {
        for (int j = 0; j < count; ++j) {
            btSolverConstraint& row = rows[j];
            if (row.m_overrideNumSolverIterations == 0) continue;
            // Within this step's bounds: a force limit or a one-sided limit
            // may have changed since.
            btScalar impulse = std::clamp(c.keptImpulse(j), row.m_lowerLimit, row.m_upperLimit);
            if (impulse == 0) continue;
            row.m_appliedImpulse = impulse;
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(),
                                   row.m_angularComponentA, impulse);
            b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(),
                                   row.m_angularComponentB, impulse);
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

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    if (exactTrees) {
        tree_.writeBack(m_tmpSolverNonContactConstraintPool);
        forEachJoint([](JointConstraint& c, const btSolverConstraint* rows, int count) {
            c.keepImpulses(rows, count);
        });
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies,
                                                                              info);
}

} // namespace bk
