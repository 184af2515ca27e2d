#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The fighter's sound player. Linked from the hub now; nothing plays until
// the sounds exist.
class BK_Sound : public Component {};

} // namespace bk
