#include "platform/physics/bullet/JointSolver.h"

#include <algorithm>

#include "platform/physics/bullet/JointPool.h"

namespace bk {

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
