#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

// The fighter's moves: turning, locomotion, strikes, reach and grab. Only the
// flags the body reads, and the template links, are here so far; the moves
// that set them come with locomotion and combat.
class BK_Controller : public Component {
public:
    // Wanted horizontal direction (y 0, length 1 or 0).
    Vec3 moveDir{0};
    bool running = false;
    bool jumping = false;
    bool kneeling = false;

    // An auxiliary object that is moved to the head and turned toward the target.
    Handle<Transform> headTracker;
    bool headTracking = false;
    bool reachingLeft = false;
    bool reachingRight = false;
    bool reaching = false;

    bool punching = false;
    bool kicking = false;

    // Effect spawned at a struck part, beside the state's own impact effect.
    Template hitEffect;
};

} // namespace bk
