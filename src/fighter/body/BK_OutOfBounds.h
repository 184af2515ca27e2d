#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

class AudioSource;
class BK_Dependencies;
class RigidBody;

// Carries a living fighter that fell below the stage back to a reset point:
// its bodies are frozen and its container moved in the physics step, and they
// are let go after that frame's updates with an effect and a sound. A dead
// opponent that falls off is switched off.
class BK_OutOfBounds : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    Handle<Transform> resetPoint;
    // Give the bodies back a velocity after the reset.
    bool maintainVelocity = false;
    // World y of the root part below which the fighter is out of bounds.
    float outOfBoundsHeight = -20;
    // The player's camera follows this fighter; cleared on opponents.
    bool cameraFollowsThisPlayer = true;
    // Move the camera with the fighter at once; cleared on opponents.
    bool instantCameraUpdate = true;
    Handle<Transform> particleContainer;
    Handle<Transform> particlePoint;
    Template resetParticle;
    Handle<AudioSource> resetAudioSource;

    void onStart() override;
    void onFixedStep() override;
    void onAfterFrame() override;

    // A reset is under way (for tools and tests).
    bool resetting() const { return checkedTrigger; }

private:
    bool checkedTrigger = false;
    bool resetCompleted = false;
    // The bodies the reset froze, to be let go.
    std::vector<Handle<RigidBody>> playerPhysics;
    Vec3 storedVelocity{0};
    Vec3 storedCameraOffset{0};
};

} // namespace bk
