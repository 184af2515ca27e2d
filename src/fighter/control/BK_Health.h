#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The fighter's hit points. Linked from the hub now; its fields and the death
// it brings come with impact damage.
class BK_Health : public Component {};

} // namespace bk
