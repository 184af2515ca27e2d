#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

class Scene;
class Engine;

// A node of a scene: name, tag, layer, active flag, transform and components.
// Owned by its scene; refer to it through Handle<SceneObject>.
class SceneObject : public Tracked {
public:
    using ComponentList =
        std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

    SceneObject(Engine& engine, Scene& scene, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool compareTag(std::string_view t) const { return tag == t; }
    // Destroyed at the end of this frame.
    bool destroyPending() const { return destroyPending_; }

    // Adds a component. On a live, active object its creation hook and
    // onEnable run at once; inside a template they run when the template is done.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Calls fn(T&) on each component of type T in order, without gathering
    // them; stops at the first call that returns false, and then answers false.
    template <class T, class Fn> bool forEachComponent(Fn fn) const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !fn(*t)) return false;
        return true;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->object().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->object().template getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().template getComponent<T>()) return c;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

    // A new child object, positioned at the parent's origin.
    SceneObject& createChild(std::string childName);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy();

    Engine* engine_;
    Scene* scene_;
    Transform transform_;
    ComponentList components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool building_ = false; // inside a template or scene build: creation waits
    bool destroyPending_ = false;
};

} // namespace bk
