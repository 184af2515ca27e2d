#pragma once
#include "platform/scene/Component.h"

namespace bk {

class BK_Dependencies;

// Sits on a body part and hides it once it has been cut off and has fallen
// out of the world. A part still on the fighter is the out-of-bounds reset's.
class BK_SeveredOutBound : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    float outOfBoundsHeight = -20;

    void onAfterFrame() override;

private:
    // Never set: nothing holds the check back.
    bool checkedTrigger = false;
};

} // namespace bk
