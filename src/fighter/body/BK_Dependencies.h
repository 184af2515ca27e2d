#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Inputs;
class BK_Camera;
class BK_State;
class BK_Player;
class BK_Controller;
class BK_Procedural;
class BK_Health;
class BK_Dismemberment;
class BK_Weapons;
class BK_OutOfBounds;
class BK_Sound;

// The hub of one fighter: it sits on the fighter's top object and links every
// fighter component to the others. The template sets the links; code only reads them.
class BK_Dependencies : public Component {
public:
    Handle<BK_Inputs> inputs;
    Handle<BK_Camera> playerCamera;
    Handle<BK_State> state;
    Handle<BK_Player> player;
    Handle<BK_Controller> controller;
    Handle<BK_Procedural> procedural;
    Handle<BK_Health> health;
    Handle<BK_Dismemberment> dismember;
    Handle<BK_Weapons> weapons;
    Handle<BK_OutOfBounds> outOfBound;
    Handle<BK_Sound> sound;
};

// Two fighters face off: each one's head tracking gets the other's head part.
void trackEachOther(BK_Dependencies& a, BK_Dependencies& b);

} // namespace bk
