#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

// Puts a loose object that fell out of the world back at the scene's reset
// point. The weapons switch it off while they are held.
class BK_ObjectOutOfBound : public Component {
public:
    float outOfBoundsHeight = -20;
    Handle<Transform> objectResetPoint;
    Handle<Transform> particlePoint;
    Template resetParticle;

    void onStart() override;
    void onFrame() override;

private:
    bool checkedTrigger = false;
};

} // namespace bk
