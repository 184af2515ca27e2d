/*
 * Keeps an object's cached active state and its components in step with the engine. An object is
 * active only while it and all its ancestors are switched on, so a change is carried down the
 * subtree. While the object is being built, no hooks are sent from here.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Engine.h"

namespace bk {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string n)
    : name(std::move(n)), engine_(&engine), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() {
    // Marked dead first, so handles to this object already answer empty while its components are
    // destroyed.
    markDead();
    // Components die with their object; clear their flags before the memory goes.
    components_.clear();
}

void SceneObject::refreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!p || p->object().activeInHierarchy_);
    for (Transform* ch : transform_.children()) ch->object().refreshActiveInHierarchy();
}

void SceneObject::setActive(bool on) {
    if (on == activeSelf_) return;
    bool was = activeInHierarchy_;
    activeSelf_ = on;
    refreshActiveInHierarchy();
    // Under an inactive parent only the own flag changes, so no hooks are due.
    if (building_ || activeInHierarchy_ == was) return;
    if (activeInHierarchy_)
        engine_->enableTree(*this);
    else
        engine_->disableTree(*this);
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
    if (!building_ && activeInHierarchy_) {
        engine_->createComponent(ref);
        if (ref.enabled_) engine_->sendEnable(ref);
    }
}

SceneObject& SceneObject::createChild(std::string childName) {
    return engine_->createObject(std::move(childName), &transform_);
}

} // namespace bk
