#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;
class RigidBody;
class SceneObject;

// Sits on each body part and turns its contacts into what they cost: a hit
// reaction on this part, a knock-out when it is the head, hit points lost by
// the fighter this part struck (by the part struck), a chance to sever a
// low-health fighter's struck part, the severing of this part on an extreme
// contact, and the impact sounds.
class BK_ImpactDetect : public Component {
public:
    Handle<BK_Dependencies> dependencies;

    // Severs this part, when the fighter can be severed at all.
    void DismemberOnCommand();

    void onStart() override;
    void onContactBegin(const Collision& collision) override;

    bool severedByContact() const { return dismembered; }

private:
    // Charges the fighter whose part was touched, by which part it was.
    void chargeOther(BK_Dependencies& other, SceneObject& touched);

    Handle<RigidBody> thisPhysics;
    bool dismembered = false;
};

} // namespace bk
