#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;

// Plays the player's stick for demos, the lab and `--autoplay`: pushes the
// stick so the fighter walks toward its opponent and lets go within striking
// distance, where the fighter's own attack chooser takes over. Empty-handed,
// it first walks over to a weapon lying on the fighter's floor and lets go in
// reach of it, where the fighter's own pick-up takes it. Held up on the way
// (a pillar between), it steps aside for a moment, as a player would walk
// round; held up under one standing above, it backs off for a while.
class Autopilot : public Component {
public:
    Handle<BK_Dependencies> fighter;
    Handle<Transform> target;
    std::string joystickName = "Movement";

    void onFrame() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The loose weapon worth walking to, or null.
    SceneObject* weaponToFetch(const BK_Dependencies& f) const;

    Handle<SceneObject> fetching_;
    // Game time and gap when the walk last made headway, and until when the
    // last step aside lasted (headway is looked for again from its end).
    double headwayAt_ = -1; // -1: not yet walking
    float headwayGap_ = 0;
    double asideUntil_ = -1;
    float asideSign_ = 1;
    bool backingOff_ = false; // the last step aside is a walk away
};

} // namespace bk
