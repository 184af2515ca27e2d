#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;

// Severs a fighter's limbs. The strikes already decide what to cut and call
// the cut named after the part; the cuts themselves (freeing the joint, moving
// the piece under the severed-parts container, the wounds, the deaths) come
// with dismemberment, and until then a cut leaves the fighter whole. Being
// enabled is the fighter's severing switch: a disabled one is never asked.
class BK_Dismemberment : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // Impact force put on the state when a contact severs a part.
    float dismemberForce = 5;
    // Least relative contact speed on a part that severs it.
    float dismemberRequiredForce = 350;
    // Parent of cut-off pieces; the body keeps every part under it limp.
    Handle<Transform> dismemberContainer;

    Handle<SceneObject> bodyLowerSelfWound, bodyLowerOtherWound;
    Handle<SceneObject> bodyUpperSelfWound, bodyUpperOtherWound;
    Handle<SceneObject> headSelfWound, headOtherWound;
    Handle<SceneObject> armLeftSelfWound, armLeftOtherWound;
    Handle<SceneObject> armRightSelfWound, armRightOtherWound;
    Handle<SceneObject> handLeftSelfWound, handLeftOtherWound;
    Handle<SceneObject> handRightSelfWound, handRightOtherWound;
    Handle<SceneObject> legLeftSelfWound, legLeftOtherWound;
    Handle<SceneObject> legRightSelfWound, legRightOtherWound;
    Handle<SceneObject> footLeftSelfWound, footLeftOtherWound;
    Handle<SceneObject> footRightSelfWound, footRightOtherWound;

    void BodyLowerSever();
    void BodyUpperSever();
    void HeadSever();
    void ArmLeftSever();
    void ArmRightSever();
    void HandLeftSever();
    void HandRightSever();
    void LegLeftSever();
    void LegRightSever();
    void FootLeftSever();
    void FootRightSever();

    void onCreate() override;

    // How many cuts were asked for, by part, in the order above (for tools and tests).
    enum Cut {
        BodyLower,
        BodyUpper,
        Head,
        ArmLeft,
        ArmRight,
        HandLeft,
        HandRight,
        LegLeft,
        LegRight,
        FootLeft,
        FootRight,
        kCutCount
    };
    int cutsAsked(Cut c) const { return asked_[c]; }
    int cutsAsked() const;

private:
    void ask(Cut c) { ++asked_[c]; }
    int asked_[kCutCount] = {};
};

} // namespace bk
