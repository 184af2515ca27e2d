#pragma once
// Exact solve of our joints' unbounded rows over the trees they form.
// Platform sources only.
#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

#include <vector>

namespace bk {

// Row by row, a load travels along a chain of stiff joints only slowly (each
// row sees its neighbours' last answers, and each anchor's lever couples a
// joint to the next). A ragdoll's joints form a tree, though, and the
// equations of a tree's bodies and joints can be solved exactly in time
// linear in its size: block elimination from the leaves to the root, with no
// fill-in.
//
// This takes the rows of our joints that have no bound (locks, and drives
// without a force limit) and those with bounds that held inside them at the
// end of the last step (a limit bearing a load, a force-limited drive below
// its limit), arranges those joints and the bodies they move in trees (a
// joint to the world, a kinematic or a static body grounds a tree; at most
// one per tree, the others and any joint closing a loop are left to the
// sweeps), factors each tree once per step and solves it exactly at the
// start of every solver iteration, against what the other rows (contacts,
// rows left to the sweeps) have done so far. A bounded row that reaches a
// bound stops there and goes back to the sweeps, and its tree is factored
// again without it. The answer is that of the same rows solved to
// convergence: a drive is the implicit spring-damper it claims to be
// wherever it sits in a body.
//
// With pushes on (the solver's split impulse), the gap between a taken
// joint's anchors is closed by the push out of overlap rather than with
// speed: the push moves the bodies without leaving them the velocity that
// did it, so a limb spun off its socket within a substep is put back on it
// without being flung.
class JointTree {
public:
    // Takes this step's rows from the solver's pools. The rows it takes are
    // marked so that the solver's own sweeps skip them. pushesHold: whether
    // the anchors' gaps are for solvePush to close.
    void build(btConstraintArray& rows, btAlignedObjectArray<btSolverBody>& bodies,
               bool pushesHold);
    // Solves the rows taken against the bodies' current velocities and
    // applies the change to the bodies.
    void solve(btConstraintArray& rows, btAlignedObjectArray<btSolverBody>& bodies);
    // Makes the contacts' pushes out of overlap (moves of position that the
    // solver applies besides the velocities) move each tree's bodies
    // together, as its joints hold them; the solver scales the turn it
    // applies by turnShare.
    void solvePush(btAlignedObjectArray<btSolverBody>& bodies, btScalar turnShare);
    // Gives the rows taken the impulses they ended with.
    void writeBack(btConstraintArray& rows) const;
    // How a body of a tree changes velocity per unit impulse on another, the
    // tree's joints holding.
    struct Response {
        int body;
        btVector3 linear, angular;
    };
    // For a unit impulse on the solver body along (linear, angular): appends
    // the response of each body of the tree that holds it, and returns how
    // fast the body itself then moves along (linear, angular). Returns -1 and
    // appends nothing when no tree this step solves exactly holds it.
    btScalar respond(int body, const btVector3& linear, const btVector3& angular,
                     std::vector<Response>& out);
    // The tree that holds the solver body, or -1.
    int treeOf(int body) const { return holds(body) ? nodeTree_[bodyNode_[body]] : -1; }
    // Whether a joint this step's trees take moves the solver body.
    bool holds(int body) const {
        return body >= 0 && body < static_cast<int>(bodyNode_.size()) && bodyNode_[body] >= 0;
    }

private:
    // All of a joint's rows, so that none of them is left to the sweeps to
    // fight the others from outside the solve (a drive on the axis a limit
    // holds, say).
    static constexpr int kMaxRows = 8;
    // An 8 × 8 block, column by column (a column is two whole vector
    // registers): a joint's rows, or a body's 6 degrees of freedom.
    struct alignas(32) Block {
        btScalar c[kMaxRows][8];
    };
    using Column = btScalar[8];
    // Joints and nodes are made anew every step, and build() sets every
    // field before it is read: their constructors leave them as they are
    // rather than zero a kilobyte each.
    struct Joint {
        Joint() {}
        int firstRow; // into rowPlace_
        int rowCount;
        int bodyA, bodyB; // solver bodies that move, or -1
        // Jacobian with respect to each body: rows × 6. Unused rows are zero.
        Block ja, jb;
        // Per row: what it asks for in velocity, its compliance, its impulse,
        // and the push speed that closes its anchors' gap.
        alignas(32) Column rhs, gamma, impulse, gapPush;
        btScalar low[kMaxRows], high[kMaxRows]; // its bounds
        int sweeps[kMaxRows];                   // the solver's own sweep count for it
        bool active[kMaxRows];                  // taken, and not left since
        bool bounded;                           // some row taken has bounds
    };
    struct Node {
        Node() {}
        int parent; // node index, -1 for a tree's root
        int joint;  // into joints_, or -1 for a body
        int body;   // solver body, for a body
        // Rows and columns of its blocks in use: a joint's rows, or a body's
        // 6 degrees of freedom; the rest is padding.
        int size;
        bool leaf; // a body with no joint below it
        // D (the node's block once its subtree is eliminated), then D⁻¹.
        Block d;
        // H(parent, this) and D⁻¹ H(this, parent).
        Block f, g;
        alignas(32) Column y;
    };
    struct Tree {
        int first, end; // into order_, root first
        bool ok;
        bool dirty; // a row has left since it was factored
    };

    // Calls f(joint, row) for each row of t's joints still taken (self is
    // this tree, const or not).
    template <class Self, class F> static void forEachTakenRow(Self& self, const Tree& t, F&& f);
    int find(int body);
    // Solves H x = y over t's nodes in place (y in, x out), from its factors.
    // leavesEmpty: y is zero at every leaf body, which is then skipped.
    void substitute(const Tree& t, bool leavesEmpty = true);
    bool factor(const Tree& t, const btAlignedObjectArray<btSolverBody>& bodies);
    // Hands row r of j back to the sweeps, at the given impulse.
    void release(Joint& j, int r, btConstraintArray& rows,
                 btAlignedObjectArray<btSolverBody>& bodies, btScalar impulse);

    std::vector<Joint> joints_;
    std::vector<int> rowPlace_; // the rows taken, by their place in the solver's pool
    std::vector<Node> nodes_;
    std::vector<int> order_; // node indices, each tree breadth first from its root
    std::vector<Tree> trees_;
    std::vector<int> bodyNode_; // solver body -> node, or -1
    std::vector<int> nodeTree_; // node -> its tree
    std::vector<int> unionOf_;  // solver body union-find
    std::vector<char> grounded_;
    std::vector<int> adjacency_, adjacencyStart_;
    std::vector<int> scratch_; // adjacency cursor, then visited marks
};

} // namespace bk
