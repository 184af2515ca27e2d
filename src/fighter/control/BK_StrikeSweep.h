#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class RigidBody;
struct RaycastHit;

// Keeps a thrown fist or foot from passing through what it strikes. A full
// strike moves a hand two metres in one physics step, far more than a head is
// wide, and the engine's own sweep reports the speed the impulse gave the hand
// before its joints shared it out. So the limb is left to the ordinary contact
// test, and each step this looks back along the path the striking point
// travelled; when that path went through something, the limb (and the bodies
// it carries) is put back where it first touched, still moving as it was, so
// the next step reports the contact at the speed the limb really had.
class BK_StrikeSweep : public Component {
public:
    // The body whose striking points are swept; the carried bodies move with it.
    Handle<RigidBody> body;
    std::vector<Handle<RigidBody>> carried;
    // Points along the limb in the body's local space (a fist, a forearm, an
    // elbow), each swept as a sphere of the radius. A thrown limb turns as it
    // flies, so its knuckles alone can pass over a head that its forearm meets.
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
