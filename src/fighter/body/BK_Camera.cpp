/*
 * Places the camera once per physics step while the fighter lives; after its death the camera
 * stays where it was. Each step first updates the stabilizer, then either orbits the follow point
 * or follows it axis by axis. Once SetCameraNow has given an opponent, the gap between the two
 * containers along x decides the camera's z.
 */
#include "fighter/body/BK_Camera.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_Camera::SetCameraNow(BK_Dependencies& enemy) {
    enemyPos = Handle<BK_Dependencies>(&enemy);
}

void BK_Camera::onStart() {
    if (!followCamera) followCamera = Handle<Camera>(Camera::main(engine()));
    if (Camera* c = followCamera.get()) {
        // This start position is added to the follow point on x and y, and is the fixed coordinate
        // on either of those axes whose following is off.
        cameraStartOffset = c->transform().position();
        rotation = c->transform().rotation();
    }
}

void BK_Camera::onFixedStep() {
    if (!dependencies->state->isAlive) return;
    Camera* cam = followCamera.get();
    if (!cam) return;
    delta_followSpeed = followSpeed * engine().time.fixedDeltaTime;
    // The share of the remaining distance covered this step: followSpeed 14 with a 0.02 s step
    // gives 0.28. The clamp keeps a long step from overshooting.
    float s = clamp01(delta_followSpeed);

    // Copied every step because BK_OutOfBounds may replace the filter with a new one.
    stabilizing.frequency = stabilizeFrequency;
    if (stabilizer && stabilizeTarget)
        stabilizer->setPosition(stabilizing.Step(static_cast<float>(engine().time.time()),
                                                 stabilizeTarget->position()));

    Transform& ct = cam->transform();
    if (cameraRotation) {
        float g = offset < 0 ? -1.0f : 1.0f;
        rotation = euler(currentY * g, currentX, 0);
        distanceOffset = {0, 0, offset};
        Vec3 target = followPoint->position() + rotation * distanceOffset;
        Vec3 c = ct.position();
        smoothedPosition = c + (target - c) * s;
        ct.setPosition(smoothedPosition);
        // Aims from the smoothed position, not the target, so the follow point stays centred while
        // the camera lags behind.
        ct.setRotation(lookRotation(followPoint->position() - smoothedPosition, kUp));
        return;
    }

    float x = followX ? ct.position().x +
                            (followPoint->position().x + cameraStartOffset.x - ct.position().x) * s
                      : cameraStartOffset.x;
    float y = followY ? ct.position().y +
                            (followPoint->position().y + cameraStartOffset.y - ct.position().y) * s
                      : cameraStartOffset.y;
    float z = followZ ? ct.position().z + (followPoint->position().z + offset - ct.position().z) * s
                      : camZAxisPos;
    // With an opponent this replaces the z worked out above, without easing and whatever followZ
    // says. Fighters at x 2 and -1 give a gap of 3, and with the modifier 5 a z of 8; the gap is
    // capped at 8, so z reaches at most 13.
    if (BK_Dependencies* enemy = enemyPos.get()) {
        float p = dependencies->player->playerContainer->transform().position().x;
        float e = enemy->player->playerContainer->transform().position().x;
        if (p > e) camZAxisPos = p - e;
        if (p < e) camZAxisPos = e - p;
        camZAxisPos = std::min(8.0f, std::max(0.0f, camZAxisPos));
        z = camZAxisPos + camZAxisModifier;
    }
    followVectors = {x, y, z};
    ct.setPosition(followVectors);
}

} // namespace bk
