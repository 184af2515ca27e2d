#include "fighter/weapons/BK_FootDust.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "platform/physics/Collision.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_FootDust::onContactBegin(const Collision& collision) {
    BK_Dependencies& deps = *dependencies;
    if (isZero(deps.controller->moveDir) || !deps.state->Grounded()) return;
    SceneObject* other = collision.object.get();
    if (!other || &other->transform().root() == &transform().root()) return;
    // The foot's node is at the knee; the puff goes near the sole.
    engine().instantiate(dustParticle, transform().position() - Vec3(0, 0.4f, 0),
                         transform().rotation(), deps.state->particleContainer.get());
}

} // namespace bk
