#pragma once
#include "platform/scene/Component.h"

namespace bk {

// Keeps its node over the middle of the match's two fighters, at its own
// height. The weapon spawner's drop zone hangs on it, so that drops fall in
// around the fight, where the camera looks, wherever on the stage the fight
// has moved.
class FightCentreLock : public Component {
public:
    void onFrame() override;
};

} // namespace bk
