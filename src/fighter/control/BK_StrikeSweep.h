#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class RigidBody;
struct RaycastHit;

// Keeps a thrown foot from passing through what it strikes. A kick sets the
// toe cap's speed outright and the shin swings about the knee as it flies;
// the engine's own sweep of the shin missed what the toe went through (a full
// kick at 1.2 m passed the other fighter without a contact). So each step this
// looks back along the path the striking points travelled; when that path went
// through something, the limb (and the bodies it carries) is put back where it
// first touched, still moving as it was, so the next step reports the contact
// at the speed the limb really had.
class BK_StrikeSweep : public Component {
public:
    // The body whose striking points are swept; the carried bodies move with it.
    Handle<RigidBody> body;
    std::vector<Handle<RigidBody>> carried;
    // Points along the limb in the body's local space (a knee, a shin, a toe),
    // each swept as a sphere of the radius. A thrown limb turns as it flies, so
    // its tip alone can pass by what the rest of it meets.
    std::vector<Vec3> points;
    float radius = 0.05f;
    // Layers that stop the sweep; the limb's own fighter never does.
    std::uint32_t layers = ~0u;
    // How deep the point is left inside what it struck, as a share of radius,
    // so that the next contact test cannot miss it.
    float overlap = 0.5f;

    void onStart() override;
    void onFixedStep() override;
    // A limb's path is stopped by anything but its own fighter: the distance
    // along dir from origin to the first foreign thing, or a negative value.
    float firstTouch(const Vec3& origin, const Vec3& dir, float length) const;

    // Steps in which the limb was put back (for tools and tests).
    int caught() const { return caught_; }

private:
    std::vector<Vec3> last_;
    int caught_ = 0;
};

} // namespace bk
