#pragma once
#include <functional>
#include <string>

#include "platform/core/Callback.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Task.h"

namespace bk {

class SceneObject;
class Transform;
class Engine;
class Collision; // defined by the physics layer
class Collider;  // defined by the physics layer

// Behaviour attached to a scene object. The engine calls the hooks in the
// frame order of the engine (see Engine.h); disabled components and inactive
// objects get none.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an active object, and created.
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Runs a member function once after delay seconds of game time.
    template <class C> void invoke(void (C::*fn)(), float delay) {
        C* self = static_cast<C*>(this);
        scheduleCall([self, fn] { (self->*fn)(); }, delay);
    }
    // Starts a timed task owned by this component; it runs to its first wait now.
    void startTask(Task task);

    // Hooks.
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFixedStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onContactBegin(const Collision&) {}
    virtual void onContactStay(const Collision&) {}
    virtual void onContactEnd(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onParticleCollision(SceneObject&) {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

private:
    friend class SceneObject;
    friend class Engine;
    void scheduleCall(Callback fn, float delay);

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableSent_ = false; // onEnable delivered and not yet matched by onDisable
    bool pendingDestroy_ = false;
    bool destroyHookSent_ = false;
};

} // namespace bk
