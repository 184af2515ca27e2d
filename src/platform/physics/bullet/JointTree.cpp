#include "platform/physics/bullet/JointTree.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/GrowingRoom.h"
#include "platform/physics/bullet/JointPool.h"

namespace bk {

namespace {

// The block products run a column of 8 at once where the processor can (the
// same operations in the same order, so the same answer bit for bit: no
// fused multiply-adds, which ISO C++ mode does not contract to anyway).
// GCC only: Debian's clang (the fuzz build) rejects a cloned function that is
// called before its definition.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define BK_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define BK_WIDE_KERNEL
#endif

// A block's side: a joint's rows (at most 8: three linear, a twist and a
// swing limit, three drive axes), or a body's 6 degrees of freedom padded
// with an identity.
constexpr int kSide = 8;
constexpr int kBodyDofs = 6;

// Bounds at or beyond this are no bounds (Bullet clamps an infinite bound to
// the largest float).
constexpr btScalar kUnbounded = 1e30f;

template <class B> void clear(B& m) {
    for (auto& col : m.c)
        for (btScalar& v : col) v = 0;
}

// y += s · M x, for a column-major M of which the first N columns are in
// use (the others are padding, met by zeros in x); written so that each
// column is two vector multiply-adds.
template <int N, class B>
[[gnu::always_inline]] inline void addProductOf(btScalar* __restrict out, const B& m,
                                                const btScalar* __restrict x, btScalar s) {
    btScalar* y = static_cast<btScalar*>(__builtin_assume_aligned(out, 32));
    btScalar acc[8];
    for (int r = 0; r < 8; ++r) acc[r] = y[r];
    for (int k = 0; k < N; ++k) {
        const btScalar xk = s * x[k];
        const btScalar* col = static_cast<const btScalar*>(__builtin_assume_aligned(m.c[k], 32));
        for (int r = 0; r < 8; ++r) acc[r] += col[r] * xk;
    }
    for (int r = 0; r < 8; ++r) y[r] = acc[r];
}

// The same, unrolled for each count a block has (a loop whose length changes
// from one block to the next would mispredict its end).
template <class B>
[[gnu::always_inline]] inline void addProduct(btScalar* __restrict out, const B& m,
                                              const btScalar* __restrict x, btScalar s, int n) {
    switch (n) {
    case 1:
        return addProductOf<1>(out, m, x, s);
    case 2:
        return addProductOf<2>(out, m, x, s);
    case 3:
        return addProductOf<3>(out, m, x, s);
    case 4:
        return addProductOf<4>(out, m, x, s);
    case 5:
        return addProductOf<5>(out, m, x, s);
    case 6:
        return addProductOf<6>(out, m, x, s);
    case 7:
        return addProductOf<7>(out, m, x, s);
    default:
        return addProductOf<8>(out, m, x, s);
    }
}

// The first m columns of out = a b, where a has n columns in use. Inlined,
// as addProduct is, so that the wide kernels get them wide.
template <class B>
[[gnu::always_inline]] inline void product(B& out, const B& a, const B& b, int n, int m) {
    for (int j = 0; j < m; ++j) {
        for (int r = 0; r < 8; ++r) out.c[j][r] = 0;
        addProduct(out.c[j], a, b.c[j], 1, n);
    }
}

// The first m columns of out = a bᵀ, where a and b have n columns in use.
template <class B>
[[gnu::always_inline]] inline void productTransposed(B& out, const B& a, const B& b, int n, int m) {
    for (int j = 0; j < m; ++j) {
        btScalar bj[8];
        for (int k = 0; k < kSide; ++k) bj[k] = b.c[k][j];
        for (int r = 0; r < 8; ++r) out.c[j][r] = 0;
        addProduct(out.c[j], a, bj, 1, n);
    }
}

// Inverts in place the symmetric block a, given that sign·a is positive
// definite (a body: sign 1; a joint: sign −1). Every entry gets the sums of
// the textbook row-by-row loops, term by term in the same order, but a whole
// column of 8 at a time: the terms a lane has beyond those (where a
// triangle's other half stands) are exact zeros, which leave the +0 a sum
// starts from as it is, so the answer is the same bit for bit. Each column
// is stored whole (a lone entry written into it would stall the vector
// read that follows). Only the first n rows and columns are in use: the
// padding beyond them (a unit diagonal, no coupling) inverts to itself and
// adds nothing but zeros to the rest, so it is neither factored nor
// written; nothing reads it. Inlined, so that the wide kernels get it wide.
template <class B> [[gnu::always_inline]] inline bool invertDefinite(B& a, btScalar sign, int n) {
    // The Cholesky factor L of sign·a by columns, l[k][i] = L(i, k) below
    // the diagonal and zero elsewhere: its diagonal is kept apart, as the
    // inverses (the only way the rest uses it). Then L⁻¹ by rows.
    alignas(32) btScalar l[kSide][8];
    alignas(32) btScalar li[kSide][8];
    btScalar inverse[kSide];
    for (int j = 0; j < n; ++j) {
        alignas(32) btScalar sum[8];
        for (int i = 0; i < 8; ++i) sum[i] = sign * a.c[j][i];
        for (int k = 0; k < j; ++k) {
            const btScalar ljk = l[k][j];
            for (int i = 0; i < 8; ++i) sum[i] -= l[k][i] * ljk;
        }
        if (!(sum[j] > 0 && std::isfinite(sum[j]))) return false;
        inverse[j] = 1 / std::sqrt(sum[j]);
        for (int i = 0; i < 8; ++i) l[j][i] = i > j ? sum[i] * inverse[j] : 0;
    }
    for (int i = 0; i < n; ++i) {
        alignas(32) btScalar sum[8] = {};
        for (int k = 0; k < i; ++k) {
            const btScalar lik = l[k][i];
            for (int c = 0; c < 8; ++c) sum[c] -= lik * li[k][c];
        }
        for (int c = 0; c < 8; ++c)
            li[i][c] = c < i ? sum[c] * inverse[i] : c == i ? inverse[i] : 0;
    }
    // a⁻¹ = sign · L⁻ᵀ L⁻¹, a column at a time.
    for (int i = 0; i < n; ++i) {
        alignas(32) btScalar sum[8] = {};
        for (int k = i; k < n; ++k) {
            const btScalar lki = li[k][i];
            for (int c = 0; c < 8; ++c) sum[c] += lki * li[k][c];
        }
        for (int c = 0; c < 8; ++c) a.c[i][c] = sign * sum[c];
    }
    return true;
}

} // namespace

template <class Self, class F> void JointTree::forEachTakenRow(Self& self, const Tree& t, F&& f) {
    for (int q = t.first; q < t.end; ++q) {
        const Node& nd = self.nodes_[self.order_[q]];
        if (nd.joint < 0) continue;
        auto& j = self.joints_[nd.joint];
        for (int r = 0; r < j.rowCount; ++r)
            if (j.active[r]) f(j, r);
    }
}

int JointTree::find(int body) {
    while (unionOf_[body] != body) {
        unionOf_[body] = unionOf_[unionOf_[body]];
        body = unionOf_[body];
    }
    return body;
}

void JointTree::build(btConstraintArray& rows, btAlignedObjectArray<btSolverBody>& bodies,
                      bool pushesHold) {
    joints_.clear();
    rowPlace_.clear();
    nodes_.clear();
    order_.clear();
    trees_.clear();
    const int bodyCount = bodies.size();
    const auto bodySlots = static_cast<std::size_t>(bodyCount);
    for (auto* v : {&bodyNode_, &unionOf_}) roomFor(*v, bodySlots);
    roomFor(grounded_, bodySlots);
    bodyNode_.assign(bodySlots, -1);
    unionOf_.resize(bodySlots);
    for (int i = 0; i < bodyCount; ++i) unionOf_[i] = i;
    grounded_.assign(bodySlots, 0);
    auto moves = [&](int id) {
        const btRigidBody* rb = bodies[id].m_originalBody;
        return rb && rb->getInvMass() > 0;
    };

    // Our joints with unbounded rows. A joint that would close a loop, or
    // ground a tree a second time, is left to the solver's sweeps.
    int bodyNodes = 0;
    forEachJoint(rows, [&](const JointConstraint& joint, int first, int size) {
        const int end = first + size;
        // A row with bounds (a limit, a force-limited drive) joins while it
        // holds strictly inside them: it ended the last step there. If it
        // reaches a bound here it goes back to the sweeps (solve()); one
        // that has just begun to hold joins the step after.
        int taken[kMaxRows], count = 0;
        for (int r = first; r < end && count < kMaxRows; ++r) {
            const btSolverConstraint& row = rows[r];
            if (!(row.m_jacDiagABInv > 0)) continue;
            if (row.m_lowerLimit > -kUnbounded || row.m_upperLimit < kUnbounded) {
                btScalar kept = joint.keptImpulse(r - first);
                if (kept == 0 || !(row.m_lowerLimit < kept && kept < row.m_upperLimit)) continue;
            }
            taken[count++] = r;
        }
        if (count == 0) return;
        int a = rows[first].m_solverBodyIdA, b = rows[first].m_solverBodyIdB;
        if (a == b) return;
        a = moves(a) ? a : -1;
        b = moves(b) ? b : -1;
        if (a < 0 && b < 0) return;
        if (a >= 0 && b >= 0) {
            int ra = find(a), rb = find(b);
            if (ra == rb || (grounded_[ra] && grounded_[rb])) return;
            unionOf_[ra] = rb;
            grounded_[rb] = grounded_[rb] || grounded_[ra];
        } else {
            int r = find(a >= 0 ? a : b);
            if (grounded_[r]) return;
            grounded_[r] = 1;
        }
        joints_.emplace_back();
        Joint& j = joints_.back();
        j.firstRow = -1;
        j.rowCount = count;
        j.bodyA = a;
        j.bodyB = b;
        clear(j.ja);
        clear(j.jb);
        for (int r = 0; r < 8; ++r) j.rhs[r] = j.gamma[r] = j.impulse[r] = j.gapPush[r] = 0;
        for (int r = 0; r < kMaxRows; ++r) j.active[r] = r < count;
        j.bounded = false;
        for (int r = 0; r < count; ++r) {
            const btSolverConstraint& row = rows[taken[r]];
            j.low[r] = row.m_lowerLimit;
            j.high[r] = row.m_upperLimit;
            j.bounded = j.bounded || j.low[r] > -kUnbounded || j.high[r] < kUnbounded;
            j.sweeps[r] = row.m_overrideNumSolverIterations;
            for (int k = 0; k < 3; ++k) {
                if (a >= 0) {
                    j.ja.c[k][r] = row.m_contactNormal1[k];
                    j.ja.c[3 + k][r] = row.m_relpos1CrossNormal[k];
                }
                if (b >= 0) {
                    j.jb.c[k][r] = row.m_contactNormal2[k];
                    j.jb.c[3 + k][r] = row.m_relpos2CrossNormal[k];
                }
            }
            // Bullet keeps the row's aim and compliance relative to its
            // diagonal; the tree wants them in velocity.
            j.rhs[r] = row.m_rhs / row.m_jacDiagABInv;
            j.gamma[r] = row.m_cfm / row.m_jacDiagABInv;
            j.impulse[r] = row.m_appliedImpulse;
            if (pushesHold) {
                j.rhs[r] -= joint.gapAim(taken[r] - first);
                j.gapPush[r] = joint.gapSpeed(taken[r] - first);
            }
        }
        j.firstRow = static_cast<int>(rowPlace_.size());
        for (int r = 0; r < count; ++r) rowPlace_.push_back(taken[r]);
        // -1: not met yet. A body in several joints is one node; a second
        // node for it would be an empty one, solved as if it were joint 0.
        for (int body : {a, b})
            if (body >= 0 && bodyNode_[body] == -1) bodyNode_[body] = -2 - bodyNodes++;
    });
    if (joints_.empty()) return;
    const int jointCount = static_cast<int>(joints_.size());

    // Nodes: the joints, then the bodies they move.
    const int nodeCount = jointCount + bodyNodes;
    const auto nodeSlots = static_cast<std::size_t>(nodeCount);
    roomFor(nodes_, nodeSlots);
    for (auto* v : {&adjacencyStart_, &scratch_, &nodeTree_}) roomFor(*v, nodeSlots + 1);
    nodes_.resize(nodeSlots);
    for (int i = 0; i < nodeCount; ++i) nodes_[i].leaf = i >= jointCount;
    for (int i = 0; i < jointCount; ++i) {
        nodes_[i].joint = i;
        nodes_[i].body = -1;
        nodes_[i].size = joints_[i].rowCount;
    }
    for (int b = 0; b < bodyCount; ++b)
        if (bodyNode_[b] <= -2) {
            bodyNode_[b] = jointCount + (-2 - bodyNode_[b]);
            nodes_[bodyNode_[b]].joint = -1;
            nodes_[bodyNode_[b]].body = b;
            nodes_[bodyNode_[b]].size = kBodyDofs;
        }
    adjacencyStart_.assign(nodeSlots + 1, 0);
    for (int i = 0; i < jointCount; ++i)
        for (int b : {joints_[i].bodyA, joints_[i].bodyB})
            if (b >= 0) {
                ++adjacencyStart_[i + 1];
                ++adjacencyStart_[bodyNode_[b] + 1];
            }
    for (int i = 0; i < nodeCount; ++i) adjacencyStart_[i + 1] += adjacencyStart_[i];
    roomFor(adjacency_, static_cast<std::size_t>(adjacencyStart_[nodeCount]));
    adjacency_.resize(static_cast<std::size_t>(adjacencyStart_[nodeCount]));
    scratch_.assign(adjacencyStart_.begin(), adjacencyStart_.end() - 1);
    for (int i = 0; i < jointCount; ++i)
        for (int b : {joints_[i].bodyA, joints_[i].bodyB})
            if (b >= 0) {
                adjacency_[scratch_[i]++] = bodyNode_[b];
                adjacency_[scratch_[bodyNode_[b]]++] = i;
            }

    // Trees, breadth first from the root: the grounding joint if there is
    // one, else any body. Elimination runs from the back of each tree.
    scratch_.assign(nodeSlots, 0);
    nodeTree_.assign(nodeSlots, -1);
    auto grow = [&](int root) {
        Tree t{static_cast<int>(order_.size()), 0, false, false};
        scratch_[root] = 1;
        nodes_[root].parent = -1;
        order_.push_back(root);
        for (std::size_t q = static_cast<std::size_t>(t.first); q < order_.size(); ++q) {
            int i = order_[q];
            for (int e = adjacencyStart_[i]; e < adjacencyStart_[i + 1]; ++e) {
                int k = adjacency_[e];
                if (scratch_[k]) continue;
                scratch_[k] = 1;
                nodes_[k].parent = i;
                nodes_[i].leaf = false;
                order_.push_back(k);
            }
        }
        t.end = static_cast<int>(order_.size());
        for (int q = t.first; q < t.end; ++q)
            nodeTree_[order_[q]] = static_cast<int>(trees_.size());
        trees_.push_back(t);
    };
    for (int i = 0; i < jointCount; ++i)
        if (!scratch_[i] && (joints_[i].bodyA < 0 || joints_[i].bodyB < 0)) grow(i);
    for (int i = jointCount; i < nodeCount; ++i)
        if (!scratch_[i]) grow(i);

    for (Tree& t : trees_) {
        t.dirty = false;
        t.ok = factor(t, bodies);
        if (!t.ok) continue;
        forEachTakenRow(*this, t, [&](const Joint& j, int r) {
            rows[rowPlace_[j.firstRow + r]].m_overrideNumSolverIterations = 0;
        });
    }
}

void JointTree::release(Joint& j, int r, btConstraintArray& rows,
                        btAlignedObjectArray<btSolverBody>& bodies, btScalar impulse) {
    btSolverConstraint& row = rows[rowPlace_[j.firstRow + r]];
    // The bodies have felt j.impulse[r]; make it the given impulse.
    applyRowImpulse(row, bodies, impulse - j.impulse[r]);
    row.m_appliedImpulse = impulse;
    row.m_overrideNumSolverIterations = j.sweeps[r];
    j.impulse[r] = impulse;
    j.active[r] = false;
    // Left to the sweeps, the row closes its gap with speed again, as its
    // row in the pool still asks.
    j.rhs[r] = j.gamma[r] = j.gapPush[r] = 0;
    for (int c = 0; c < kBodyDofs; ++c) j.ja.c[c][r] = j.jb.c[c][r] = 0;
}

BK_WIDE_KERNEL bool JointTree::factor(const Tree& t,
                                      const btAlignedObjectArray<btSolverBody>& bodies) {
    // H = [M Jᵀ; J −C]: the bodies' masses, the joints' Jacobians and the
    // drives' compliance. A joint's unused rows (zero in its Jacobian) get −1
    // on the diagonal and stay out of everything else.
    for (int q = t.first; q < t.end; ++q) {
        Node& nd = nodes_[order_[q]];
        clear(nd.d);
        if (nd.joint >= 0) {
            const Joint& j = joints_[nd.joint];
            for (int r = 0; r < kSide; ++r) nd.d.c[r][r] = j.active[r] ? -j.gamma[r] : -1;
        } else {
            // Our bodies have no linear or angular factors.
            const btRigidBody& rb = *bodies[nd.body].m_originalBody;
            const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
            if (!(std::abs(invI.determinant()) > 0)) return false;
            btMatrix3x3 inertia = invI.inverse();
            btScalar mass = 1 / rb.getInvMass();
            for (int k = 0; k < 3; ++k) {
                nd.d.c[k][k] = mass;
                for (int m = 0; m < 3; ++m) nd.d.c[3 + m][3 + k] = inertia[k][m];
            }
            for (int k = kBodyDofs; k < kSide; ++k) nd.d.c[k][k] = 1;
        }
        if (nd.parent < 0) continue;
        // The block linking this node and its parent: the joint's Jacobian
        // with respect to the body on the edge.
        const bool isJoint = nd.joint >= 0;
        const Node& p = nodes_[nd.parent];
        const Joint& j = joints_[isJoint ? nd.joint : p.joint];
        const int body = isJoint ? p.body : nd.body;
        const Block& jac = body == j.bodyA ? j.ja : j.jb;
        if (isJoint) {
            // H(body, joint) = Jᵀ.
            clear(nd.f);
            for (int r = 0; r < kSide; ++r)
                for (int c = 0; c < kBodyDofs; ++c) nd.f.c[r][c] = jac.c[c][r];
        } else {
            nd.f = jac;
        }
    }
    // Leaves first: D_i −= Σ over children c of H(i, c) D_c⁻¹ H(c, i).
    for (int q = t.end - 1; q >= t.first; --q) {
        Node& nd = nodes_[order_[q]];
        if (!invertDefinite(nd.d, nd.joint >= 0 ? -1 : 1, nd.size)) return false;
        if (nd.parent < 0) continue;
        Node& p = nodes_[nd.parent];
        productTransposed(nd.g, nd.d, nd.f, nd.size, p.size); // D⁻¹ Fᵀ
        Block fg;
        product(fg, nd.f, nd.g, nd.size, p.size);
        for (int c = 0; c < p.size; ++c)
            for (int r = 0; r < 8; ++r) p.d.c[c][r] -= fg.c[c][r];
    }
    return true;
}

BK_WIDE_KERNEL void JointTree::solve(btConstraintArray& rows,
                                     btAlignedObjectArray<btSolverBody>& bodies) {
    for (Tree& t : trees_) {
        // A bounded row that leaves changes what the others must carry, so
        // the tree is solved again without it at once: the solver may stop
        // after any iteration (with nothing left to sweep it stops after the
        // first), and the others' answer would stand unbalanced, the row's
        // excess flinging a light part.
        while (t.ok) {
            if (t.dirty) {
                // Factor again without the rows that left, or give the whole
                // tree back to the sweeps if that fails.
                t.dirty = false;
                t.ok = factor(t, bodies);
                if (!t.ok) {
                    forEachTakenRow(*this, t, [&](Joint& j, int r) {
                        release(j, r, rows, bodies, j.impulse[r]);
                    });
                    break;
                }
            }
            // Right-hand side: nothing for the bodies; for each joint row what
            // it still asks for, given the velocity changes so far.
            for (int q = t.first; q < t.end; ++q) {
                Node& nd = nodes_[order_[q]];
                if (nd.joint < 0) {
                    for (btScalar& v : nd.y) v = 0;
                    continue;
                }
                const Joint& j = joints_[nd.joint];
                for (int r = 0; r < 8; ++r) nd.y[r] = j.rhs[r] - j.gamma[r] * j.impulse[r];
                for (int side = 0; side < 2; ++side) {
                    int b = side == 0 ? j.bodyA : j.bodyB;
                    if (b < 0) continue;
                    const btSolverBody& sb = bodies[b];
                    btScalar dv[kSide] = {};
                    for (int k = 0; k < 3; ++k) {
                        dv[k] = sb.m_deltaLinearVelocity[k];
                        dv[3 + k] = sb.m_deltaAngularVelocity[k];
                    }
                    addProduct(nd.y, side == 0 ? j.ja : j.jb, dv, -1, kBodyDofs);
                }
            }
            substitute(t);
            // x: the bodies' change in velocity, and minus the rows' change in impulse.
            for (int q = t.first; q < t.end; ++q) {
                const Node& nd = nodes_[order_[q]];
                if (nd.joint >= 0) continue;
                btSolverBody& b = bodies[nd.body];
                b.m_deltaLinearVelocity += btVector3(nd.y[0], nd.y[1], nd.y[2]);
                b.m_deltaAngularVelocity += btVector3(nd.y[3], nd.y[4], nd.y[5]);
            }
            for (int q = t.first; q < t.end; ++q) {
                const Node& nd = nodes_[order_[q]];
                if (nd.joint < 0) continue;
                Joint& j = joints_[nd.joint];
                for (int r = 0; r < 8; ++r) j.impulse[r] -= nd.y[r];
                if (!j.bounded) continue;
                // A bounded row that went past a bound stops there and leaves.
                for (int r = 0; r < j.rowCount; ++r) {
                    if (!j.active[r] || (j.impulse[r] >= j.low[r] && j.impulse[r] <= j.high[r]))
                        continue;
                    release(j, r, rows, bodies, std::clamp(j.impulse[r], j.low[r], j.high[r]));
                    t.dirty = true;
                }
            }
            if (!t.dirty) break;
        }
    }
}

btScalar JointTree::respond(int body, const btVector3& linear, const btVector3& angular,
                            std::vector<Response>& out) {
    const int tree = treeOf(body);
    if (tree < 0 || !trees_[tree].ok || trees_[tree].dirty) return -1;
    const Tree& t = trees_[tree];
    for (int q = t.first; q < t.end; ++q)
        for (btScalar& v : nodes_[order_[q]].y) v = 0;
    Node& at = nodes_[bodyNode_[body]];
    for (int k = 0; k < 3; ++k) {
        at.y[k] = linear[k];
        at.y[3 + k] = angular[k];
    }
    substitute(t, false);
    for (int q = t.first; q < t.end; ++q) {
        const Node& nd = nodes_[order_[q]];
        if (nd.joint >= 0) continue;
        out.push_back(
            {nd.body, btVector3(nd.y[0], nd.y[1], nd.y[2]), btVector3(nd.y[3], nd.y[4], nd.y[5])});
    }
    return linear.dot(btVector3(at.y[0], at.y[1], at.y[2])) +
           angular.dot(btVector3(at.y[3], at.y[4], at.y[5]));
}

BK_WIDE_KERNEL void JointTree::substitute(const Tree& t, bool leavesEmpty) {
    // Forward, leaves first: w = D⁻¹ y, and the parent's y loses H(p, i) w.
    // In a solve (leavesEmpty) a body with nothing below it has y = 0, and
    // so w = 0.
    for (int q = t.end - 1; q >= t.first; --q) {
        Node& nd = nodes_[order_[q]];
        if (nd.leaf && leavesEmpty) continue;
        alignas(32) Column w = {};
        addProduct(w, nd.d, nd.y, 1, nd.size);
        for (int r = 0; r < 8; ++r) nd.y[r] = w[r];
        if (nd.parent >= 0) addProduct(nodes_[nd.parent].y, nd.f, w, -1, nd.size);
    }
    // Back, root first: x = w − D⁻¹ H(i, p) x_p.
    for (int q = t.first + 1; q < t.end; ++q) {
        Node& nd = nodes_[order_[q]];
        const Node& p = nodes_[nd.parent];
        addProduct(nd.y, nd.g, p.y, -1, p.size);
    }
}

BK_WIDE_KERNEL void JointTree::solvePush(btAlignedObjectArray<btSolverBody>& bodies,
                                         btScalar turnShare) {
    if (!(turnShare > 0)) return;
    for (const Tree& t : trees_) {
        if (!t.ok || t.dirty) continue;
        // What each joint row's anchors would move apart by under the pushes
        // as the solver will apply them (the turn scaled by its share),
        // against the push that closes their gap.
        bool any = false;
        for (int q = t.first; q < t.end; ++q) {
            Node& nd = nodes_[order_[q]];
            for (btScalar& v : nd.y) v = 0;
            if (nd.joint < 0) continue;
            const Joint& j = joints_[nd.joint];
            for (int r = 0; r < 8; ++r) {
                nd.y[r] = j.gapPush[r];
                any = any || j.gapPush[r] != 0;
            }
            for (int side = 0; side < 2; ++side) {
                int b = side == 0 ? j.bodyA : j.bodyB;
                if (b < 0) continue;
                btSolverBody& sb = bodies[b];
                const btVector3& push = sb.internalGetPushVelocity();
                const btVector3& turn = sb.internalGetTurnVelocity();
                btScalar dv[kSide] = {};
                for (int k = 0; k < 3; ++k) {
                    dv[k] = push[k];
                    dv[3 + k] = turn[k] * turnShare;
                    any = any || push[k] != 0 || turn[k] != 0;
                }
                addProduct(nd.y, side == 0 ? j.ja : j.jb, dv, -1, kBodyDofs);
            }
        }
        if (!any) continue;
        substitute(t);
        for (int q = t.first; q < t.end; ++q) {
            const Node& nd = nodes_[order_[q]];
            if (nd.joint >= 0) continue;
            btSolverBody& b = bodies[nd.body];
            b.internalGetPushVelocity() += btVector3(nd.y[0], nd.y[1], nd.y[2]);
            b.internalGetTurnVelocity() += btVector3(nd.y[3], nd.y[4], nd.y[5]) / turnShare;
        }
    }
}

void JointTree::writeBack(btConstraintArray& rows) const {
    for (const Tree& t : trees_) {
        if (!t.ok) continue;
        forEachTakenRow(*this, t, [&](const Joint& j, int r) {
            rows[rowPlace_[j.firstRow + r]].m_appliedImpulse = j.impulse[r];
        });
    }
}

} // namespace bk
