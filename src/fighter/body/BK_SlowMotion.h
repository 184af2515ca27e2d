#pragma once
#include "platform/scene/Component.h"

namespace bk {

class BK_Dependencies;

// Slows the whole game down and narrows the camera's view with it: either
// toggled by the slow-motion input, or whenever the player gives no input.
class BK_SlowMotion : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // The time scale while slowed.
    float slowMotionSpeed = 0.3f;
    // Slowed whenever there is no input, rather than by the toggle.
    bool noInputMotion = false;

    // Field of view at normal speed and slowed, degrees, and how fast each is
    // eased toward (per second of scaled time).
    static constexpr float kNormalFov = 70;
    static constexpr float kNormalFovRate = 6;
    static constexpr float kSlowFov = 40;
    static constexpr float kSlowFovRate = 3;

    void onAfterFrame() override;

private:
    bool anyInput() const;
    void easeFov(float target, float rate);
};

} // namespace bk
