#pragma once
// Bullet's discrete world with our own predictive (continuous) contacts.
// Platform sources only.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace bk {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Contacts that continuous collision detection made in the last substep.
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const {
        return m_predictiveManifolds;
    }

    // One step of dt in n equal substeps. Forces and gravity added before it
    // act through every substep and are cleared after the last; afterEach runs
    // after each substep.
    template <class F> void stepInSubsteps(btScalar dt, int n, F&& afterEach) {
        saveKinematicState(dt);
        applyGravity();
        for (int i = 0; i < n; ++i) {
            internalSingleStepSimulation(dt / n);
            afterEach();
        }
        synchronizeMotionStates();
        clearForces();
    }

protected:
    // Bullet's own, but each island's joints found from a table made once
    // per substep: Bullet looks them up by scanning every joint of the world
    // for each island, which made a crowd's solve cost the square of its
    // size. Islands are batched into the solver as Bullet batches them, so
    // the answers are the same bit for bit.
    void solveConstraints(btContactSolverInfo& info) override;
    // Bullet sweeps only single convex shapes, with a sphere at their centre.
    // We sweep each convex piece of the body (compounds too), so the contact
    // lies on the real surface and names the piece that hit.
    void createPredictiveContacts(btScalar timeStep) override;
    // Caps each body's spin (RigidBody::maxAngularVelocity) after the solve.
    void integrateTransforms(btScalar timeStep) override;

private:
    // Where each island's joints start among the sorted joints, and how many.
    btAlignedObjectArray<int> islandStart_, islandCount_;
    btAlignedObjectArray<btCollisionObject*> batchBodies_;
    btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
    btAlignedObjectArray<btTypedConstraint*> batchConstraints_;
    friend struct IslandBatcher;
};

} // namespace bk
