#pragma once
// Bullet's sequential impulse solver, with our joints solved exactly where
// they form trees and warm-started elsewhere. Platform sources only.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include "platform/physics/bullet/JointTree.h"

#include <vector>

namespace bk {

// Bullet's solver sweeps the rows one at a time, each against its
// neighbours' last answers, and starts every joint row from zero each step
// (only contacts carry their impulses over). Along a chain of stiff joints
// that passes a load on only slowly: at 20 iterations a drive next to a
// light body or in the middle of a chain held a steady torque at many times
// the deflection its spring gives. So our joints get four things here:
// - their rows that hold without reaching a bound (locks, drives, limits
//   bearing a load) are taken out of the sweeps and solved exactly, tree by
//   tree, at the start of every iteration and once more after the last, so
//   that a step ends with its joints held (JointTree);
// - the rest (limits just reached, saturated drives, joints that close a
//   loop) start from the impulse they ended the last step with, so that the
//   sweeps only have the change to find and a steady load is held exactly;
// - the contacts' pushes out of overlap (moves of position besides the
//   velocities) are made to move each tree as its joints hold it, so that
//   a push does not move a joint's anchors apart, and those pushes close
//   the gaps the joints' anchors opened within the substep;
// - a contact on a body a tree holds is solved against the whole tree (and
//   between two trees, against both): it weighs what the tree weighs at
//   that point, and its impulse moves every body of the tree as the joints
//   would. Against the body alone, a foot under a falling fighter stopped
//   as a 1 kg foot would, the tree's solve handed it the body's speed
//   again, and in one match it sank 5 cm into the floor over seven
//   substeps; a held blade struck an arm 5.1 cm deep the same way.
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
    // rarely: in one armed duel in four, and on some thirty body-substeps in
    // a hundred matches.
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
    // Rescales each contact row on a tree's body to the tree's response,
    // and moves the impulse Bullet warm-started it with onto the tree.
    void contactsThroughTrees();
    // The contact and push row solvers: through the trees for the rows
    // contactsThroughTrees took, Bullet's own for the others.
    static btScalar resolveContact(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static btScalar resolvePush(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    void guardTurns(btScalar substep);

    JointTree tree_;
    // Per contact row: its span of responses_ (none: Bullet's own), and how
    // much heavier the tree makes it than the bodies alone.
    struct Through {
        int first = 0, count = 0;
        btScalar heavier = 1;
    };
    // Gives every body of a row's span the velocity change of an impulse
    // along the row.
    void applyThrough(const Through& th, btScalar impulse);
    // The span of a contact row of this step's pool, or null: Bullet's own.
    const Through* throughOf(const btSolverConstraint& c) const;
    std::vector<Through> through_;
    std::vector<JointTree::Response> responses_;
    btSingleConstraintRowSolver bulletContact_ = nullptr, bulletPush_ = nullptr;
};

} // namespace bk
