#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The fighter's weapons. Only the aiming flags the body reads are here so far.
class BK_Weapons : public Component {
public:
    // The hand is aiming a gun; the body leaves that arm alone.
    bool shootingLeft = false;
    bool shootingRight = false;
};

} // namespace bk
