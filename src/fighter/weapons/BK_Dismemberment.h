#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace bk {

// Severs a fighter's limbs. Only the severed-parts container is here so far:
// the body keeps every part that hangs under it limp.
class BK_Dismemberment : public Component {
public:
    Handle<Transform> dismemberContainer;
};

} // namespace bk
