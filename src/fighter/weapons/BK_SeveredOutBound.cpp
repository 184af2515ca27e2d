/*
 * Compares height and parent after the frame. A fallen part is switched off, not destroyed, and
 * only while its direct parent is the dismember container.
 */
#include "fighter/weapons/BK_SeveredOutBound.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_SeveredOutBound::onAfterFrame() {
    if (checkedTrigger || transform().position().y >= outOfBoundsHeight) return;
    const BK_Dismemberment* d = dependencies->dismember.get();
    const Transform* container = d ? d->dismemberContainer.get() : nullptr;
    if (container && transform().parent() == container) object().setActive(false);
}

} // namespace bk
