#pragma once
#include "platform/scene/Component.h"

namespace bk {

// Carries a fighter that falls off the stage back to a reset point. Linked
// from the hub now; the reset comes with out-of-bounds recovery.
class BK_OutOfBounds : public Component {};

} // namespace bk
