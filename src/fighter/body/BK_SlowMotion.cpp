/*
 * Sets the engine-wide time scale after each frame, then eases the follow camera's field of view
 * to suit. With noInputMotion on, anyInput() picks the scale afresh every frame; otherwise the
 * scale persists between toggles, and the view follows whichever scale it finds.
 */
#include "fighter/body/BK_SlowMotion.h"

#include <algorithm>

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace bk {

bool BK_SlowMotion::anyInput() const {
    const BK_Dependencies& d = *dependencies;
    const BK_Controller& c = *d.controller;
    const BK_Inputs& in = *d.inputs;
    // jumping is the controller's state, not a key, so time stays at full speed until the jump's
    // push ends.
    return !isZero(c.moveDir) || in.mouseLeft_input || in.mouseRight_input || c.jumping ||
           in.keyKickRight_Input || in.keyKickLeft_Input || in.keyPunchLeft_Input ||
           in.keyPunchRight_Input;
}

void BK_SlowMotion::easeFov(float target, float rate) {
    const BK_Camera* cam = dependencies->playerCamera.get();
    Camera* c = cam ? cam->followCamera.get() : nullptr;
    if (!c) return;
    // Scaled frame time: the easing slows with the game.
    const float k = std::clamp(engine().time.deltaTime() * rate, 0.0f, 1.0f);
    // Moves a fraction of the remaining gap: a scaled frame of 0.01 s at rate 3 covers 3% of it.
    // The clamp to 1 prevents overshoot on long frames.
    c->fieldOfView += (target - c->fieldOfView) * k;
}

void BK_SlowMotion::onAfterFrame() {
    float& scale = engine().time.timeScale;
    if (noInputMotion) {
        if (anyInput()) {
            if (scale != 1) scale = 1;
            easeFov(kNormalFov, kNormalFovRate);
        } else {
            if (scale != slowMotionSpeed) scale = slowMotionSpeed;
            easeFov(kSlowFov, kSlowFovRate);
        }
        return;
    }
    if (dependencies->inputs->slowMotion_Input) {
        // Any scale other than 1 counts as slowed, so the toggle returns to 1 from it.
        if (scale != 1)
            scale = 1;
        else if (slowMotionSpeed != scale)
            scale = slowMotionSpeed;
    }
    if (scale == 1) easeFov(kNormalFov, kNormalFovRate);
    if (scale == slowMotionSpeed) easeFov(kSlowFov, kSlowFovRate);
}

} // namespace bk
