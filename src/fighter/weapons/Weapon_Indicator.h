#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

// Keeps a marker (the pick-up prompt) turned toward the camera.
class Weapon_Indicator : public Component {
public:
    Handle<Transform> cameraToFace;

    void onFrame() override;
};

} // namespace bk
