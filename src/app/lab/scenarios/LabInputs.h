#pragma once
#include "fighter/control/BK_Inputs.h"

namespace bk {

// Whether the fighter holds a strike key: either punch or either kick.
inline bool strikeHeld(const BK_Inputs& in) {
    return in.keyPunchLeft_Input || in.keyPunchRight_Input || in.keyKickLeft_Input ||
           in.keyKickRight_Input;
}

} // namespace bk
