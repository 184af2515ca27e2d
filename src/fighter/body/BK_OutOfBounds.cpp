/*
 * Watches the root part's height and resets a living fighter in two stages. The physics step
 * freezes the bodies, notes the camera's offset and moves the container; onAfterFrame then
 * releases the bodies, places the camera and plays the effects. checkedTrigger spans both stages
 * and keeps later physics steps of the same frame from starting again, while resetCompleted tells
 * the second stage that the move is done.
 */
#include "fighter/body/BK_OutOfBounds.h"

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_OutOfBounds::onStart() {
    // The hub is the fighter's own; a template that left the link out still has it.
    if (!dependencies) dependencies = object().getComponent<BK_Dependencies>();
}

void BK_OutOfBounds::onFixedStep() {
    BK_Dependencies* d = dependencies.get();
    if (!d || checkedTrigger) return;
    BK_Player& p = *d->player;
    float y = p.rootPhysics->position().y;
    if (y >= outOfBoundsHeight) return;

    if (d->state->isAlive) {
        // Nowhere to put it back: it keeps falling, as it would without this component.
        if (!resetPoint) return;
        // Set only once a reset point is known; set earlier, it would block every later check,
        // since the flags are cleared only after a completed reset.
        checkedTrigger = true;
        SceneObject& container = p.playerContainer->object();
        std::vector<RigidBody*> bodies;
        container.getComponentsInChildren(bodies);
        // Only the bodies frozen here are let go: the container's own body
        // (and any other already kinematic) stays as it was.
        playerPhysics.clear();
        for (RigidBody* b : bodies) {
            storedVelocity = b->velocity();
            if (b->isKinematic()) continue;
            b->setKinematic(true);
            playerPhysics.emplace_back(b);
        }
        BK_Camera* cam = d->playerCamera.get();
        if (instantCameraUpdate && cameraFollowsThisPlayer && cam && cam->followCamera) {
            // Must be measured before the container moves, while camera and root still stand in
            // their relation from the fall.
            storedCameraOffset =
                cam->followCamera->transform().position() - p.rootPhysics->position();
            // A new filter forgets the positions gathered during the fall.
            cam->stabilizing = BK_Stabilizer();
            if (cam->stabilizer && cam->stabilizeTarget)
                cam->stabilizer->setPosition(cam->stabilizeTarget->position());
        }
        // The bodies are already kinematic here, so the simulation does not drive them while their
        // container jumps.
        container.transform().setPosition(resetPoint->position());
        resetCompleted = true;
    } else if (d->inputs->simpleAI) {
        // Applies only to a dead fighter with simpleAI set; other dead fighters keep falling.
        d->object().setActive(false);
    }
}

void BK_OutOfBounds::onAfterFrame() {
    if (!checkedTrigger || !resetCompleted) return;
    for (const Handle<RigidBody>& h : playerPhysics) {
        RigidBody* b = h.get();
        if (!b) continue;
        b->setKinematic(false);
        if (maintainVelocity) b->setVelocity(storedVelocity);
    }
    BK_Camera* cam = dependencies->playerCamera.get();
    // Restores the view from before the jump: a root at (3, -21, 0) with the camera at (3, -18,
    // 10) stores (0, 3, 10), so a reset point at (0, 2, 0) puts the camera at (0, 5, 10).
    if (instantCameraUpdate && cameraFollowsThisPlayer && cam && cam->followCamera && resetPoint)
        cam->followCamera->transform().setPosition(resetPoint->position() + storedCameraOffset);
    if (resetParticle && particlePoint)
        engine().instantiate(resetParticle, particlePoint->position(), kIdentity,
                             particleContainer.get());
    if (AudioSource* a = resetAudioSource.get()) a->play();
    // Clearing the flags arms the height check again, so the reset point must leave the root at or
    // above outOfBoundsHeight, or the next physics step starts another reset.
    checkedTrigger = false;
    resetCompleted = false;
}

} // namespace bk
