#include "game/Autopilot.h"

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

void Autopilot::onDisable() {
    if (Joystick* j = Joystick::find(joystickName)) j->release();
}

void Autopilot::onFrame() {
    Joystick* stick = Joystick::find(joystickName);
    if (!stick) return;
    BK_Dependencies* f = fighter.get();
    Transform* t = target.get();
    if (!f || !t || !f->state->isAlive) {
        stick->release();
        return;
    }
    Vec3 d = t->position() - f->player->rootPhysics->position();
    d.y = 0;
    // Let go at the fighter's striking distance, over the ground: the walk
    // coasts it the rest of the way in, as a player letting go would.
    if (glm::length(d) < f->inputs->strikeDistance) {
        stick->release();
        return;
    }
    // The stick's up is up the screen and its right is right: steer along the
    // camera's flattened axes. A fighter in velocity mode pushes against the
    // stick's direction.
    Vec3 want = glm::normalize(d);
    if (f->controller->velocityMode) want = -want;
    Vec2 axes{0};
    if (Camera* c = f->playerCamera->followCamera.get()) {
        Vec3 fw = normalizedOrZero(flatten(c->transform().forward()));
        Vec3 rt = normalizedOrZero(flatten(c->transform().right()));
        axes = {glm::dot(want, rt), glm::dot(want, fw)};
    }
    stick->drive(axes);
}

} // namespace bk
