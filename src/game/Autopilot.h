#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace bk {

class BK_Dependencies;

// Plays the player's stick for demos, the lab and `--autoplay`: pushes the
// stick so the fighter walks toward its opponent and lets go within striking
// distance, where the fighter's own attack chooser takes over.
class Autopilot : public Component {
public:
    Handle<BK_Dependencies> fighter;
    Handle<Transform> target;
    std::string joystickName = "Movement";

    void onFrame() override;
    void onDisable() override;
};

} // namespace bk
