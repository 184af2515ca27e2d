#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The follow camera of the player's fighter. Linked from the hub now; it
// moves the camera once the follow camera is built.
class BK_Camera : public Component {};

} // namespace bk
