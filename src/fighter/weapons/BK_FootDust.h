#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace bk {

class BK_Dependencies;

// On a foot: a puff of dust each time it comes down on something not the
// fighter's own while the fighter walks on the ground.
class BK_FootDust : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    Template dustParticle;

    void onContactBegin(const Collision& collision) override;
};

} // namespace bk
