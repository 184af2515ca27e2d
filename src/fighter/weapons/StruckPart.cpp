/*
 * Classifies an object by comparing it with the objects that carry the fighter's rigid bodies.
 */
#include "fighter/weapons/StruckPart.h"

#include "fighter/body/BK_Player.h"
#include "platform/scene/SceneObject.h"

namespace bk {

StruckPart struckPart(const BK_Player& p, const SceneObject& o) {
    // Compares identity, not ancestry: an unset handle matches nothing, and an object merely
    // parented to a part does not count as that part.
    auto is = [&o](const Handle<RigidBody>& b) { return b && &b->object() == &o; };
    if (is(p.headPhysics)) return StruckPart::Head;
    if (is(p.rootPhysics) || is(p.bodyLowerPhysics) || is(p.bodyUpperPhysics))
        return StruckPart::Body;
    if (is(p.armLeftPhysics) || is(p.armRightPhysics) || is(p.legLeftPhysics) ||
        is(p.legRightPhysics))
        return StruckPart::Limb;
    if (is(p.handLeftPhysics) || is(p.handRightPhysics) || is(p.footLeftPhysics) ||
        is(p.footRightPhysics))
        return StruckPart::Extremity;
    return StruckPart::None;
}

} // namespace bk
