#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;
class BK_Player;
class Camera;

// The shot under the win and lose screens. It takes the camera over from the
// follow camera, keeps its heading, tilts it down a little more, and eases it
// to where every part of both fighters is in the picture with a margin round
// the edge, however the fight left them. Looking down from above keeps the
// low walls and crates of the levels out of the way.
class ResultCamera : public Component {
public:
    Handle<Camera> camera; // the main camera when unset
    // How far the shot looks down, degrees.
    float pitch = 28;
    // Part of the picture's width and height kept clear on every side.
    float margin = 0.1f;
    // How far a fighter's body reaches past a part's centre, m.
    float partRadius = 0.25f;
    // Never nearer than this to any part along the view, m.
    float closest = 4;
    // How fast the camera closes on the shot: what is left of the way
    // shrinks by e^-ease each second (real time, so slow motion keeps it).
    float ease = 3.5f;

    // Starts the shot of the two; the follow cameras of both stop.
    void frameFighters(BK_Dependencies& a, BK_Dependencies& b);

    // Where a camera of the given turn, field of view and aspect stands to
    // have the points in the picture: centred on them, pulled back along its
    // view as far as they need and no nearer than closest.
    Vec3 shotFor(const Camera& camera, const Quat& turn, const std::vector<Vec3>& points) const;

    void onFrame() override;

private:
    Handle<BK_Player> fighters_[2];
    bool framing_ = false;
    Quat turn_{1, 0, 0, 0};
    std::vector<Vec3> points_;
};

} // namespace bk
