#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

// On a loose object (a weapon above all): once it has fallen out of the
// world it is put back at the scene's reset point, with an effect there.
// A weapon switches it off while it is held.
class BK_ObjectOutOfBound : public Component {
public:
    float outOfBoundsHeight = -20;
    // Both always come from the scene's container holder.
    Handle<Transform> objectResetPoint;
    Handle<Transform> particlePoint;
    Template resetParticle;

    void onStart() override;
    void onFrame() override;

private:
    // Set and cleared within one reset.
    bool checkedTrigger = false;
};

} // namespace bk
