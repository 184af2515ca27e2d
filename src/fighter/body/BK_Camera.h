#pragma once
#include "fighter/body/BK_Stabilizer.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

class BK_Dependencies;
class Camera;

// Moves the scene camera after the player's fighter. Follow mode tracks the
// fighter on x and y and pulls back along z as the two fighters separate
// along x; orbit mode holds the camera at a distance behind the follow point.
class BK_Camera : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    Handle<Camera> followCamera; // the scene's main camera when unset
    Handle<Transform> stabilizer;
    Handle<Transform> stabilizeTarget;
    float stabilizeFrequency = 0.001f;
    Handle<Transform> followPoint;
    float followSpeed = 14;
    float offset = 10;
    bool followX = true;
    bool followY = true;
    bool followZ = true;
    bool cameraRotation = false;
    float camZAxisModifier = 5;
    BK_Stabilizer stabilizing;

    // Gives the camera the opponent whose distance pulls it back.
    void SetCameraNow(BK_Dependencies& enemy);

    void onStart() override;
    void onFixedStep() override;

    float zAxisPos() const { return camZAxisPos; }

private:
    Handle<BK_Dependencies> enemyPos;
    float camZAxisPos = 0;
    float delta_followSpeed = 0;
    float currentX = 0;
    float currentY = 0;
    Vec3 distanceOffset{0};
    Vec3 smoothedPosition{0};
    Vec3 followVectors{0};
    Vec3 cameraStartOffset{0};
    Quat rotation{1, 0, 0, 0};
};

} // namespace bk
