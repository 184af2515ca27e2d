/*
 * Each frame places the shadow at the target's x and z plus the offset, and leaves it where it is
 * without a target.
 */
#include "game/FakeShadowLock.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void FakeShadowLock::onFrame() {
    const Transform* t = Target.get();
    if (!t) return;
    Vec3 at = t->position();
    transform().setPosition({at.x + Offset.x, Offset.y, at.z + Offset.z});
}

void FakeShadowLock::DestoryThis() {
    engine().destroy(object());
}

} // namespace bk
