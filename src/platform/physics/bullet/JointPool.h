#pragma once
// Our joints' rows among the solver's rows. Platform sources only.
#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

#include "platform/physics/bullet/JointConstraint.h"

namespace bk {

// Calls f(constraint, first row, row count) for each of our joints in the
// solver's pool of joint rows. A constraint's rows are consecutive and in the
// order it gave them.
template <class F> void forEachJoint(btConstraintArray& pool, F&& f) {
    const int n = pool.size();
    for (int at = 0; at < n;) {
        void* owner = pool[at].m_originalContactPoint;
        int end = at + 1;
        while (end < n && pool[end].m_originalContactPoint == owner) ++end;
        auto* c = static_cast<btTypedConstraint*>(owner);
        if (c->getUserConstraintType() == JointConstraint::kUserType)
            f(*static_cast<JointConstraint*>(c), at, end - at);
        at = end;
    }
}

// Gives both of a row's bodies an impulse along it.
inline void applyRowImpulse(const btSolverConstraint& row,
                            btAlignedObjectArray<btSolverBody>& bodies, btScalar impulse) {
    btSolverBody& a = bodies[row.m_solverBodyIdA];
    btSolverBody& b = bodies[row.m_solverBodyIdB];
    a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA,
                           impulse);
    b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB,
                           impulse);
}

} // namespace bk
