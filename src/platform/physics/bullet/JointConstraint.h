#pragma once
// Our own Bullet constraint behind Joint: hard rows for locked and limited
// axes, and an implicit (backward-Euler) spring-damper for the rotation drive.
// Platform sources only.
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "platform/physics/JointRows.h"

namespace bk {

class JointConstraint : public btTypedConstraint {
public:
    // Frames are in each body's centre-of-mass space; for a joint to the
    // world, b is btTypedConstraint::getFixedBody() and frameB is in world space.
    JointConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                    const btTransform& frameB);

    // Tells JointSolver which constraints are ours.
    static constexpr int kUserType = 0x6b4a4e54;

    JointRows rows;
    btTransform frameA;
    btTransform frameB;
    // The step being solved: limits look ahead by it.
    btScalar timeStep = 0.02f;

    // Called before each step: impulses kept from a step in which this
    // constraint was not solved are stale and dropped.
    void beginStep(btScalar dt);
    // The impulse row j (of this step's rows) ended the last step with, when
    // it held the same thing then; zero for a row that is new.
    btScalar keptImpulse(int j) const { return kept_[rows_[j].slot]; }
    // Keeps the impulses the solver ended this step with, one per row.
    void keepImpulses(const btSolverConstraint* rows, int count);

    // For row j of this step when it holds the two anchors together (a
    // locked linear axis), in velocity: the part of its aim that closes the
    // anchors' gap at the hard rows' rate, and the speed that would close all
    // of it within the step. Zero for any other row.
    btScalar gapAim(int j) const { return rows.erp * gapSpeed(j); }
    btScalar gapSpeed(int j) const { return closesGap(j) ? -fps_ * rows_[j].error : 0; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    // Above this relative cfm a soft row stops converging in the solver, so
    // the drive is given as one implicit impulse instead.
    static constexpr btScalar kMaxRelativeCfm = 0.25f;

private:
    enum class Kind { Hard, UpperBound, Drive };
    // What a row holds, so that its impulse can be carried to the next step:
    // a row with the same slot there starts from it.
    enum Slot : unsigned char {
        kLinearLock0,
        kLinearLimit = kLinearLock0 + 3,
        kTwistLock,
        kTwistHigh,
        kTwistLow,
        kSwingYLock,
        kSwingZLock,
        kSwingHigh,
        kSwingLow,
        kCone,
        kDrive0,
        kSlots = kDrive0 + 3
    };
    struct Row {
        Kind kind;
        Slot slot;
        bool linear;
        btVector3 n;     // world axis
        btScalar error;  // position error along n (hard rows), or drive angle to go
        btScalar bounce; // for one-sided limits
    };
    void plan();
    // Adds a one-sided limit row when the limit is passed or will be within
    // the step; error > 0 means past it, moving along +n goes further.
    void limit(Slot slot, bool linear, const btVector3& n, btScalar error, btScalar bounce);
    btScalar rowVelocity(bool linear, const btVector3& n) const;

    bool closesGap(int j) const { return rows_[j].kind == Kind::Hard && rows_[j].linear; }

    Row rows_[9];
    int count_ = 0;
    btVector3 rA_, rB_;
    btScalar kept_[kSlots] = {};
    bool solved_ = false;
    // The last getInfo2's steps per second.
    btScalar fps_ = 0;
};

} // namespace bk
