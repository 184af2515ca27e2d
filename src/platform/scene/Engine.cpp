/*
 * Drives the life of objects and components and the order of a frame. New components are created,
 * enabled, then queued for a start that runs before their first step or frame hook; destruction is
 * queued too and carried out at fixed points of the frame. Hooks may add or destroy objects at
 * nearly any moment, so the loops here go by index, hold handles instead of pointers, and set
 * their flags before calling a hook.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bk {

namespace {

// Lists made and dropped while objects come and go, on the small-block pool.
using HandleList = std::vector<Handle<SceneObject>, PoolAllocator<Handle<SceneObject>>>;

// Lists parents before their children; destroyNow walks the list backwards to free leaves first.
void collectSubtree(SceneObject& root, Engine::ObjectList& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.transform().childCount(); ++i)
        collectSubtree(root.transform().child(i)->object(), out);
}
} // namespace

Engine::Engine(std::uint64_t seed) : random(seed) {
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1));
    // There is an active scene from the start, so createObject works before any load.
    active_ = scenes_.back().get();
}

Engine::~Engine() {
    // Quit hooks go first, while all objects still exist. Objects are destroyed before the
    // systems, so their last hooks can still reach them.
    quit();
    for (auto& p : pendingLoads_) dropStaging(p);
    for (auto& s : scenes_)
        for (SceneObject* r : s->roots()) destroyNow(*r);
    for (SceneObject* r : persistent_->roots()) destroyNow(*r);
    for (auto& t : tasks_) t.handle.destroy();
    tasks_.clear();
    timedCalls_.clear();
    scenes_.clear();
    persistent_.reset();
    systems_.clear();
    // Last made, first gone: a later piece may lean on an earlier one.
    while (!states_.empty()) states_.pop_back();
}

SceneObject& Engine::createObject(std::string name, Transform* parent) {
    // A child always starts in its parent's scene, which need not be the active one.
    Scene& s = parent ? parent->object().scene() : *active_;
    SceneObject& o = s.createObject(std::move(name));
    if (parent) o.transform().setParent(parent, false);
    return o;
}

SceneObject& Engine::instantiate(const Template& tpl, Transform* parent) {
    beginBuild();
    SceneObject& root = createObject("", parent);
    tpl(root);
    endBuild();
    return root;
}

SceneObject& Engine::instantiate(const Template& tpl, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
    beginBuild();
    SceneObject& root = createObject("", parent);
    tpl(root);
    // Placed after the template but before endBuild, so this placement overrides the template's
    // and the creation hooks already see it.
    root.transform().setPositionAndRotation(position, rotation);
    endBuild();
    return root;
}

void Engine::objectBuilt(SceneObject& o) {
    if (building()) {
        o.building_ = true;
        built_.push_back(&o);
    }
}

void Engine::endBuild() {
    // Only the outermost build activates; objects of a nested instantiate wait until the whole
    // tree is complete.
    if (--buildDepth_ > 0) return;
    ObjectList list;
    // Emptied before any hook runs, because a hook may instantiate again and fill built_ anew.
    list.swap(built_);
    for (SceneObject* o : list) o->building_ = false;
    ObjectList live;
    for (SceneObject* o : list)
        if (o->activeInHierarchy()) live.push_back(o);
    activate(live);
}

void Engine::registerComponent(Component& c) {
    components_.emplace_back(&c);
}

void Engine::createComponent(Component& c) {
    if (c.created_) return;
    // Set before the hook, so a nested call cannot create the component twice.
    c.created_ = true;
    c.onCreate();
}

// Every component of every object given is created before any is enabled.
void Engine::activate(const ObjectList& objects) {
    // A handle goes empty if a hook frees its object, and the loops check it on each turn.
    HandleList handles(objects.begin(), objects.end());
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i)
            if (h->activeInHierarchy() && !h->building_) createComponent(*h->components()[i]);
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i) {
            Component& c = *h->components()[i];
            // Checked again here, as a creation hook may have disabled the component or
            // deactivated its object.
            if (c.enabled_ && c.created_ && h->activeInHierarchy()) sendEnable(c);
        }
}

void Engine::enableTree(SceneObject& root) {
    ObjectList all, live;
    collectSubtree(root, all);
    for (SceneObject* o : all)
        if (o->activeInHierarchy() && !o->building_) live.push_back(o);
    activate(live);
}

void Engine::disableTree(SceneObject& root) {
    ObjectList all;
    collectSubtree(root, all);
    HandleList handles(all.begin(), all.end());
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i)
            if (!h->activeInHierarchy()) sendDisable(*h->components()[i]);
}

void Engine::sendEnable(Component& c) {
    // enableSent_ pairs the hooks: no second onEnable without an onDisable between, and no
    // onDisable without an onEnable.
    if (c.enableSent_) return;
    c.enableSent_ = true;
    c.onEnable();
    // Switching off and on before the start queues the component twice; runPendingStarts checks
    // started_ and starts it once.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Engine::sendDisable(Component& c) {
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    c.onDisable();
}

// Schedules the destruction for later; false when it is due now.
template <class T> bool Engine::destroyLater(T& target, float delay) {
    if (delay <= 0) return false;
    Handle<T> h(target);
    schedule(
        target.lifeFlag(),
        [this, h] {
            if (h) destroy(*h);
        },
        delay);
    return true;
}

void Engine::destroy(SceneObject& o, float delay) {
    // A delayed request does not set the pending flag, so an immediate destroy can still come
    // first; the timer then finds an empty handle and does nothing.
    if (destroyLater(o, delay) || o.destroyPending_) return;
    o.destroyPending_ = true;
    pendingDestroyObjects_.emplace_back(&o);
}

void Engine::destroy(Component& c, float delay) {
    if (destroyLater(c, delay) || c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    pendingDestroyComponents_.emplace_back(&c);
}

void Engine::destroyNow(Component& c) {
    if (!c.alive()) return;
    Handle<Component> h(c);
    sendDisable(c);
    // A component that was never created gets no onDestroy.
    if (h && c.created_ && !c.destroyHookSent_) {
        c.destroyHookSent_ = true;
        c.onDestroy();
    }
    // The hooks may have freed the component, after which c must not be touched.
    if (!h) return;
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it); // frees it; its handles go empty
}

void Engine::destroyNow(SceneObject& o) {
    if (!o.alive()) return;
    ObjectList all;
    collectSubtree(o, all);
    HandleList handles(all.begin(), all.end());
    // Marks the whole tree first, so a hook that calls destroy on one of these objects queues
    // nothing.
    for (auto& h : handles) h->destroyPending_ = true;
    // The whole tree is disabled before the first onDestroy, so no component sees a neighbour
    // destroyed while it is still enabled.
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i)
            sendDisable(*h->components()[i]);
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i) {
            Component& c = *h->components()[i];
            if (c.created_ && !c.destroyHookSent_) {
                c.destroyHookSent_ = true;
                c.onDestroy();
            }
        }
    if (!handles.front()) return;
    // Detach from the parent without hooks, then free leaves first.
    if (Transform* p = o.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o.transform()), sib.end());
        o.transform().parent_ = nullptr;
    }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (SceneObject* x = it->get()) {
            auto owned = x->scene().take(*x);
            owned.reset();
        }
}

void Engine::flushDestroyed() {
    // Repeats until both queues are empty, because an onDestroy hook may queue more. Each batch is
    // moved out first, so the hooks append to a fresh list.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& h : comps)
            if (h) destroyNow(*h);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& h : objs)
            if (h) destroyNow(*h);
    }
    // Empty handles are removed here and not in destroyNow, which leaves the remaining components
    // in creation order.
    std::erase_if(components_, [](const Handle<Component>& h) { return !h; });
}

void Engine::markPersistent(SceneObject& o) {
    // Made a root first, so that destroying its old parent does not take it along.
    if (o.transform().parent()) o.transform().setParent(nullptr, true);
    moveToScene(o, *persistent_);
}

void Engine::moveToScene(SceneObject& o, Scene& target) {
    if (&o.scene() == &target) return;
    ObjectList all;
    // Collected before the move, since each take changes the scene's own list.
    collectSubtree(o, all);
    for (SceneObject* x : all) {
        auto owned = x->scene().take(*x);
        if (owned) target.put(std::move(owned));
    }
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : loadedScenes())
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* s : loadedScenes())
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

SceneObject* Engine::find(std::string_view path) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->find(path); o && o->activeInHierarchy()) return o;
    return nullptr;
}

template <class Hook> void Engine::forEachLive(Hook hook) {
    // The size is read anew each turn as hooks may append components; those are not started yet,
    // so this pass skips them.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) hook(*c);
    }
}

void Engine::runPendingStarts() {
    // An onStart may create further components, whose starts then run in the same call.
    while (!pendingStart_.empty()) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : list)
            if (Component* c = h.get(); c && !c->started_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                c->onStart();
            }
    }
}

void Engine::frame(double realSeconds) {
    insideFrame_ = true;
    // By index: a system may add another during its step.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->readInput();
    time.beginFrame(realSeconds);
    runPendingStarts();
    while (time.nextFixedStep()) {
        // Repeated for each step, because the step before may have created components.
        runPendingStarts();
        forEachLive([](Component& c) { c.onFixedStep(); });
        float dt = time.fixedDeltaTime;
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->fixedStep(dt);
    }
    time.endFixedSteps();
    runPendingStarts();
    forEachLive([](Component& c) { c.onFrame(); });
    runTimedWork();
    forEachLive([](Component& c) { c.onAfterFrame(); });
    flushDestroyed();
    completeLoads();
    // Completing a load may queue more destruction, which is carried out before anything is drawn.
    flushDestroyed();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->draw();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->audio();
    insideFrame_ = false;
}

void Engine::run(double seconds, double frameSeconds) {
    // Rounds to the nearest count so a division error cannot cost a frame: 1 second at 0.02 is 50
    // frames.
    long frames = std::lround(seconds / frameSeconds);
    for (long i = 0; i < frames && !quitting_; ++i) frame(frameSeconds);
}

void Engine::quit() {
    if (quitting_) return;
    // Set before the hooks, so an onQuit that calls quit() returns at once and the destructor does
    // not send them again. Disabled components are told too.
    quitting_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i].get(); c && c->created_) c->onQuit();
}

} // namespace bk
