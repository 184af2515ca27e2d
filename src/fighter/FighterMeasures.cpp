/*
 * Takes read-only measurements of a fighter through its hub, and converts directions between the
 * ground and a camera's screen. Both conversions share one pair of ground axes, so with a camera
 * that has no roll a unit stick direction passed through groundDirection and then screenDirection
 * comes back unchanged.
 */
#include "fighter/FighterMeasures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointRows.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The camera's right and its way into the screen, laid flat on the ground.
struct GroundAxes {
    // Seen from straight above, the forward vector flattens to nothing, so up is zero and only
    // right still counts.
    Vec3 right, up;
    explicit GroundAxes(const Camera& c)
        : right(normalizedOrZero(flatten(c.transform().right()))),
          up(normalizedOrZero(flatten(c.transform().forward()))) {}
};

// Asks the joint for its rows instead of testing its type; one free or limited linear axis is
// enough to rule it out.
bool holdsAnchors(const Joint& j) {
    JointRows rows;
    j.describe(rows);
    return std::all_of(std::begin(rows.linear), std::end(rows.linear),
                       [](JointMotion m) { return m == JointMotion::Locked; });
}

} // namespace

float rootTilt(const BK_Dependencies& f) {
    // Turning about the vertical leaves this at 0; lying flat gives 90.
    return angleBetween(f.player->rootPhysics->rotation() * kUp, kUp);
}

bool upright(const BK_Dependencies& f) {
    return f.state->balanced && rootTilt(f) < kUprightTilt;
}

bool withinSpeedBand(float speed, float promised) {
    // The band scales with the promise: 5.5 m/s allows 0.825 either way, so 4.675 to 6.325 passes.
    return std::abs(speed - promised) <= kSpeedTolerance * promised;
}

Vec2 screenDirection(const Camera& camera, const Vec3& moved) {
    GroundAxes axes(camera);
    // Height goes before normalizing, so a purely vertical movement gives zero.
    Vec3 d = normalizedOrZero(flatten(moved));
    return {glm::dot(d, axes.right), glm::dot(d, axes.up)};
}

Vec3 groundDirection(const Camera& camera, const Vec2& stick) {
    GroundAxes axes(camera);
    // Normalizing drops the stick's length: a half push gives the same direction as a full one.
    return normalizedOrZero(axes.right * stick.x + axes.up * stick.y);
}

float largestJointGap(const BK_Dependencies& f) {
    std::vector<Joint*> joints;
    f.object().getComponentsInChildren(joints);
    float widest = 0;
    for (const Joint* j : joints) {
        // A weapon's joints are the weapons' own: the hand's hold is measured
        // with the weapons, and a pin eases back by design.
        if (!holdsAnchors(*j) || j->object().getComponent<BK_WeaponAttributes>()) continue;
        // Joints that report no anchors are skipped; if none counts, the result is 0.
        if (std::optional<Joint::WorldAnchors> a = j->worldAnchors())
            widest = std::max(widest, glm::distance(a->onBody, a->onConnected));
    }
    return widest;
}

} // namespace bk
