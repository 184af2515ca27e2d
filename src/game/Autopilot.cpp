#include "game/Autopilot.h"

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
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
    if (glm::length(d) < releaseDistance) {
        stick->release();
        return;
    }
    // The controller turns the stick into a move direction, and pushes along
    // it (acceleration mode) or against it (velocity mode): invert both.
    const BK_Camera& cam = *f->playerCamera;
    Vec3 want = glm::normalize(d);
    if (f->controller->velocityMode) want = -want;
    Vec2 axes{0};
    if (!cam.cameraRotation) {
        float o = cam.offset < 0 ? -1.0f : 1.0f;
        axes = {want.x * o, -want.z * o};
    } else if (Camera* c = cam.followCamera.get()) {
        Vec3 fw = normalizedOrZero({c->transform().forward().x, 0, c->transform().forward().z});
        Vec3 rt = normalizedOrZero({c->transform().right().x, 0, c->transform().right().z});
        axes = {glm::dot(want, rt), glm::dot(want, fw)};
    }
    stick->drive(axes);
}

} // namespace bk
