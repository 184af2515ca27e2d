/*
 * Forwards a component's state changes, delayed calls and tasks to the engine, which sends the
 * hooks.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && created_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Before creation or on an inactive object only the flag changes; the engine's activate()
    // reads it later and sends onEnable then.
    if (!created_ || !object_->activeInHierarchy()) return;
    if (on)
        engine().sendEnable(*this);
    else
        engine().sendDisable(*this);
}

void Component::scheduleCall(Callback fn, float delay) {
    engine().schedule(lifeFlag(), std::move(fn), delay);
}

void Component::startTask(Task task) {
    engine().startTask(*this, std::move(task));
}

} // namespace bk
