#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

// Where a fighter's intentions come from: the stick for the player, the
// opponent behaviour for an enemy. Only what the body reads is here so far.
class BK_Inputs : public Component {
public:
    // The fighter is an opponent.
    bool simpleAI = false;
    // Move input: x sideways, y forward, each -1..1.
    Vec2 key_Inputs{0};
    bool keyRun_Input = false;
};

} // namespace bk
