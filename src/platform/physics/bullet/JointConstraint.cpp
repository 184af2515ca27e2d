#include "platform/physics/bullet/JointConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/physics/bullet/BulletMath.h"

namespace bk {

namespace {

constexpr btScalar kTiny = 1e-9f;
// Limits narrower than this are held as locks: a one-sided row has no
// direction to push when the allowed range is empty.
constexpr btScalar kLockAngle = 1e-4f;
constexpr btScalar kLockDistance = 1e-5f;

// Rotation vector (axis × angle) of a unit quaternion, the short way round.
btVector3 rotationVector(btQuaternion q) {
    if (q.w() < 0) q = -q;
    btVector3 v(q.x(), q.y(), q.z());
    btScalar s = v.length();
    if (s < kTiny) return btVector3(0, 0, 0);
    return v * (2 * std::atan2(s, q.w()) / s);
}

} // namespace

JointConstraint::JointConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                 const btTransform& fb)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA(fa), frameB(fb) {
    setUserConstraintType(kUserType);
}

btScalar JointConstraint::rowVelocity(bool linear, const btVector3& n) const {
    if (!linear) return n.dot(m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity());
    return n.dot(m_rbA.getVelocityInLocalPoint(rA_) - m_rbB.getVelocityInLocalPoint(rB_));
}

void JointConstraint::beginStep(btScalar dt) {
    timeStep = dt;
    if (!solved_) std::fill(std::begin(kept_), std::end(kept_), btScalar(0));
    solved_ = false;
}

void JointConstraint::keepImpulses(const btSolverConstraint* rows, int count) {
    std::fill(std::begin(kept_), std::end(kept_), btScalar(0));
    for (int j = 0; j < std::min(count, count_); ++j)
        kept_[rows_[j].slot] = rows[j].m_appliedImpulse;
    solved_ = true;
}

void JointConstraint::limit(Slot slot, bool linear, const btVector3& n, btScalar error,
                            btScalar bounce) {
    // Speculative: a limit reached within the step stops the motion at it,
    // rather than being overrun and then pushed back out (which leaves the
    // body drifting away from the limit it should rest against).
    if (error > 0 || error + rowVelocity(linear, n) * timeStep > 0)
        rows_[count_++] = {Kind::UpperBound, slot, linear, n, error, bounce};
}

void JointConstraint::plan() {
    count_ = 0;
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    btTransform wa = ta * frameA;
    btTransform wb = tb * frameB;
    rA_ = wa.getOrigin() - ta.getOrigin();
    rB_ = wb.getOrigin() - tb.getOrigin();
    const btMatrix3x3& basisB = wb.getBasis();
    btVector3 b[3] = {basisB.getColumn(0), basisB.getColumn(1), basisB.getColumn(2)};
    const JointRows& r = rows;

    // Linear: locked axes hold the anchors together, limited ones keep them
    // within a distance (a segment, disc or ball depending on how many).
    btVector3 d = wa.getOrigin() - wb.getOrigin();
    btVector3 limited(0, 0, 0);
    bool anyLimited = false;
    for (int i = 0; i < 3; ++i) {
        bool lock = r.linear[i] == JointMotion::Locked ||
                    (r.linear[i] == JointMotion::Limited && r.linearLimit < kLockDistance);
        if (lock) {
            rows_[count_++] = {Kind::Hard, Slot(kLinearLock0 + i), true, b[i], d.dot(b[i]), 0};
        } else if (r.linear[i] == JointMotion::Limited) {
            limited += b[i] * d.dot(b[i]);
            anyLimited = true;
        }
    }
    if (anyLimited) {
        btScalar len = limited.length();
        if (len > kTiny)
            limit(kLinearLimit, true, limited / len, len - r.linearLimit, r.linearBounce);
    }

    // Angular: this body's joint frame relative to the connected one, split
    // into a twist about x and a swing of x.
    btQuaternion qa = wa.getRotation();
    btQuaternion qb = wb.getRotation();
    btQuaternion rel = (qb.inverse() * qa).normalized();
    if (rel.w() < 0) rel = -rel;
    btScalar twist = 0;
    btQuaternion twistQ(0, 0, 0, 1);
    btScalar tl = std::sqrt(rel.x() * rel.x() + rel.w() * rel.w());
    if (tl > 1e-6f) {
        twistQ = btQuaternion(rel.x() / tl, 0, 0, rel.w() / tl);
        twist = 2 * std::atan2(rel.x(), rel.w());
    }
    btQuaternion swingQ = rel * twistQ.inverse();
    if (swingQ.w() < 0) swingQ = -swingQ;
    btScalar sl = std::sqrt(swingQ.y() * swingQ.y() + swingQ.z() * swingQ.z());
    btScalar swing = 2 * std::atan2(sl, swingQ.w());
    btScalar uy = sl > kTiny ? swingQ.y() / sl : 0;
    btScalar uz = sl > kTiny ? swingQ.z() / sl : 0;
    btScalar swingYAngle = swing * uy;
    btScalar swingZAngle = swing * uz;

    btVector3 twistAxis = wa.getBasis().getColumn(0) + b[0];
    twistAxis = twistAxis.length2() > kTiny ? twistAxis.normalized() : b[0];
    switch (r.angular[0]) {
    case JointMotion::Locked:
        rows_[count_++] = {Kind::Hard, kTwistLock, false, twistAxis, twist, 0};
        break;
    case JointMotion::Limited:
        if (r.twistHigh - r.twistLow < kLockAngle)
            rows_[count_++] = {
                Kind::Hard, kTwistLock, false, twistAxis, twist - 0.5f * (r.twistLow + r.twistHigh),
                0};
        else if (twist > 0.5f * (r.twistLow + r.twistHigh))
            limit(kTwistHigh, false, twistAxis, twist - r.twistHigh, r.twistBounce);
        else
            limit(kTwistLow, false, -twistAxis, r.twistLow - twist, r.twistBounce);
        break;
    case JointMotion::Free:
        break;
    }

    bool lockY = r.angular[1] == JointMotion::Locked ||
                 (r.angular[1] == JointMotion::Limited && r.swingY < kLockAngle);
    bool lockZ = r.angular[2] == JointMotion::Locked ||
                 (r.angular[2] == JointMotion::Limited && r.swingZ < kLockAngle);
    bool limY = !lockY && r.angular[1] == JointMotion::Limited;
    bool limZ = !lockZ && r.angular[2] == JointMotion::Limited;
    if (lockY) rows_[count_++] = {Kind::Hard, kSwingYLock, false, b[1], swingYAngle, 0};
    if (lockZ) rows_[count_++] = {Kind::Hard, kSwingZLock, false, b[2], swingZAngle, 0};
    if (lockY && limZ) {
        limit(swingZAngle >= 0 ? kSwingHigh : kSwingLow, false, swingZAngle >= 0 ? b[2] : -b[2],
              std::abs(swingZAngle) - r.swingZ, r.swingBounce);
    } else if (lockZ && limY) {
        limit(swingYAngle >= 0 ? kSwingHigh : kSwingLow, false, swingYAngle >= 0 ? b[1] : -b[1],
              std::abs(swingYAngle) - r.swingY, r.swingBounce);
    } else if (!lockY && !lockZ && (limY || limZ) && swing > kTiny) {
        // Elliptic cone: the allowed swing in the direction (uy, uz).
        btScalar ey = limY ? uy / r.swingY : 0;
        btScalar ez = limZ ? uz / r.swingZ : 0;
        btScalar k = std::sqrt(ey * ey + ez * ez);
        if (k > kTiny)
            limit(kCone, false, (b[1] * uy + b[2] * uz).normalized(), swing - 1 / k, r.swingBounce);
    }

    // The drive works on every axis that is not locked.
    if (r.drive) {
        btQuaternion target = qb * toBt(r.driveTarget);
        btVector3 togo = rotationVector(target * qa.inverse());
        for (int i = 0; i < 3; ++i)
            if (r.angular[i] != JointMotion::Locked)
                rows_[count_++] = {Kind::Drive, Slot(kDrive0 + i), false, b[i], togo.dot(b[i]), 0};
    }
}

void JointConstraint::getInfo1(btConstraintInfo1* info) {
    plan();
    info->m_numConstraintRows = count_;
    info->nub = 0;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    const btScalar fps = info->fps;
    const btScalar h = 1 / fps;
    const btScalar erp = rows.erp;
    fps_ = fps;
    const int s = info->rowskip;
    const btMatrix3x3& invIA = m_rbA.getInvInertiaTensorWorld();
    const btMatrix3x3& invIB = m_rbB.getInvInertiaTensorWorld();

    for (int j = 0; j < count_; ++j) {
        const Row& row = rows_[j];
        const int at = j * s;
        btVector3 angA = row.linear ? rA_.cross(row.n) : row.n;
        btVector3 angB = row.linear ? rB_.cross(row.n) : row.n;
        for (int k = 0; k < 3; ++k) {
            if (row.linear) {
                info->m_J1linearAxis[at + k] = row.n[k];
                info->m_J2linearAxis[at + k] = -row.n[k];
            }
            info->m_J1angularAxis[at + k] = angA[k];
            info->m_J2angularAxis[at + k] = -angB[k];
        }
        // Relative velocity along the row, as the solver measures it.
        btScalar v = angA.dot(m_rbA.getAngularVelocity()) - angB.dot(m_rbB.getAngularVelocity());
        if (row.linear) v += row.n.dot(m_rbA.getLinearVelocity() - m_rbB.getLinearVelocity());

        info->cfm[at] = 0;
        switch (row.kind) {
        case Kind::Hard:
            info->m_constraintError[at] = -erp * fps * row.error;
            info->m_lowerLimit[at] = -SIMD_INFINITY;
            info->m_upperLimit[at] = SIMD_INFINITY;
            break;
        case Kind::UpperBound: {
            // Past the limit: back out at the error-correction rate; short of
            // it: close at most the gap this step.
            btScalar rhs = row.error > 0 ? -erp * fps * row.error : -row.error * fps;
            if (row.bounce > 0 && v > 0 && row.error + v * h > 0)
                rhs = std::min(rhs, -row.bounce * v);
            info->m_constraintError[at] = rhs;
            info->m_lowerLimit[at] = -SIMD_INFINITY;
            info->m_upperLimit[at] = 0;
            break;
        }
        case Kind::Drive: {
            // Unit response of the row: how fast one unit of impulse turns it.
            btScalar response = angA.dot(invIA * angA) + angB.dot(invIB * angB);
            btScalar k = rows.spring, c = rows.damper;
            if (rows.acceleration && response > kTiny) {
                k /= response;
                c /= response;
            }
            btScalar a = h * (h * k + c);
            if (response <= kTiny || a <= 0) {
                // Nothing to drive: a row that asks for and applies nothing.
                info->m_constraintError[at] = 0;
                info->m_lowerLimit[at] = 0;
                info->m_upperLimit[at] = 0;
                break;
            }
            // Backward-Euler spring-damper: the velocity the row aims for,
            // and the compliance that makes the solver land on it exactly.
            btScalar targetVelocity = k * row.error / (h * k + c);
            btScalar gamma = 1 / a;
            btScalar relativeCfm = gamma / response;
            btScalar limit = rows.maxForce * h;
            if (relativeCfm <= kMaxRelativeCfm) {
                info->m_constraintError[at] = targetVelocity;
                info->cfm[at] = relativeCfm;
                info->m_lowerLimit[at] = -limit;
                info->m_upperLimit[at] = limit;
            } else {
                btScalar impulse = (targetVelocity - v) / (gamma + response);
                impulse = std::clamp(impulse, -limit, limit);
                info->m_constraintError[at] = 0;
                info->m_lowerLimit[at] = impulse;
                info->m_upperLimit[at] = impulse;
            }
            break;
        }
        }
    }
}

} // namespace bk
