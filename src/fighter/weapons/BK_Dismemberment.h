#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;

// Severs a fighter's limbs. A cut frees the part's joint from its parent and
// takes it out of the physics world, leaves every joint of the piece limp for
// good, moves the piece under the severed-parts container and shows the two
// wounds; the head and the trunk kill. After each frame it watches the whole
// body: no legs, no walking or jumping; enough limbs lost, death. Being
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

    // Two per part, in the order of the cuts: the stump's and the piece's.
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
    void onAfterFrame() override;
    // The pieces go with the fighter: their components still answer to its hub.
    void onDestroy() override;

    // The cuts, in the order above.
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
    // The wound fields of a cut: the stump's, then the piece's.
    struct WoundPair {
        Handle<SceneObject> BK_Dismemberment::*self;
        Handle<SceneObject> BK_Dismemberment::*other;
    };
    static const WoundPair kWounds[kCutCount];

    // How many cuts were asked for, by part (for tools and tests); asking
    // again for a part already off changes nothing else.
    int cutsAsked(Cut c) const { return asked_[c]; }
    int cutsAsked() const;
    // Parts whose own joint has let go: what the fighter has lost.
    int partsLost() const;
    // The part (or a part it hangs from) was cut off: it lies under the
    // severed-parts container.
    bool cutOff(const Transform& part) const {
        const Transform* c = dismemberContainer.get();
        return c && part.isChildOf(*c);
    }

private:
    void sever(Cut c);
    // The container, made at the scene's root when no scene gave one: a
    // fighter on its own (the lab, a duel) still has somewhere to drop pieces.
    Transform& container();

    int asked_[kCutCount] = {};
};

} // namespace bk
