#pragma once
// Bullet's sequential impulse solver, with our joints solved exactly where
// they form trees and warm-started elsewhere. Platform sources only.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include "platform/physics/bullet/JointTree.h"

namespace bk {

// Bullet's solver sweeps the rows one at a time, each against its
// neighbours' last answers, and starts every joint row from zero each step
// (only contacts carry their impulses over). Along a chain of stiff joints
// that passes a load on only slowly: at 20 iterations a drive next to a
// light body or in the middle of a chain held a steady torque at many times
// the deflection its spring gives. So our joints get three things here:
// - their rows that hold without reaching a bound (locks, drives, limits
//   bearing a load) are taken out of the sweeps and solved exactly, tree by
//   tree, at the start of every iteration and once more after the last, so
//   that a step ends with its joints held (JointTree);
// - the rest (limits just reached, saturated drives, joints that close a
//   loop) start from the impulse they ended the last step with, so that the
//   sweeps only have the change to find and a steady load is held exactly;
// - the contacts' pushes out of overlap (moves of position besides the
//   velocities) are made to move each tree as its joints hold it, so that
//   a push does not move a joint's anchors apart.
class JointSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off: Bullet's own row-by-row sweeps (fighters' worlds turn it on).
    bool exactTrees = false;
    // A guard: the most a body a tree holds may turn in a substep, rad.
    // Bullet turns a body at most 0.79 rad a substep whatever its spin,
    // while the joints hold their anchors as if it turned all of it: a hand
    // caught between two fighters, left by the sweeps spinning 2000 rad/s,
    // stood 3.6 cm off its forearm. Faster than this, a body is slowed to it
    // before the tree's last solve, so that the two agree. It should act
    // rarely: in a few substeps of one armed duel in four, and in under
    // ten in a hundred matches.
    static constexpr btScalar kMostTurn = 0.5f;
    // Body-substeps the guard has slowed, since the solver was made.
    long guardedTurns = 0;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;
    void solveGroupCacheFriendlySplitImpulseIterations(
        btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
        int numManifolds, btTypedConstraint** constraints, int numConstraints,
        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;

private:
    void guardTurns(btScalar substep);

    JointTree tree_;
};

} // namespace bk
