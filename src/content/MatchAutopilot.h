#pragma once
#include "platform/scene/Component.h"

namespace bk {

// Puts the autopilot on the player's stick once the match has created its
// fighters, aimed at the enemy.
class MatchAutopilot : public Component {
public:
    void onFrame() override;

private:
    bool linked_ = false;
};

} // namespace bk
