#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Log.h"

namespace bk {

namespace {
Engine* g_current = nullptr;
std::uint64_t g_nextId = 1;

// Lists made and dropped while objects come and go, on the small-block pool.
using HandleList = std::vector<Handle<SceneObject>, PoolAllocator<Handle<SceneObject>>>;

void collectSubtree(SceneObject& root, Engine::ObjectList& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.transform().childCount(); ++i)
        collectSubtree(root.transform().child(i)->object(), out);
}
} // namespace

Engine::Engine(std::uint64_t seed) : random(seed), id_(g_nextId++) {
    previous_ = g_current;
    g_current = this;
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1));
    active_ = scenes_.back().get();
}

Engine::~Engine() {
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
    if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "fatal: no engine exists (create a bk::Engine first)\n");
        std::abort();
    }
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, Transform* parent) {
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
    if (--buildDepth_ > 0) return;
    ObjectList list;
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
    c.created_ = true;
    c.onCreate();
}

// Every component of every object given is created before any is enabled.
void Engine::activate(const ObjectList& objects) {
    HandleList handles(objects.begin(), objects.end());
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i)
            if (h->activeInHierarchy() && !h->building_) createComponent(*h->components()[i]);
    for (auto& h : handles)
        for (std::size_t i = 0; h && i < h->components().size(); ++i) {
            Component& c = *h->components()[i];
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
    if (c.enableSent_) return;
    c.enableSent_ = true;
    c.onEnable();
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
    if (h && c.created_ && !c.destroyHookSent_) {
        c.destroyHookSent_ = true;
        c.onDestroy();
    }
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
    for (auto& h : handles) h->destroyPending_ = true;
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
    std::erase_if(components_, [](const Handle<Component>& h) { return !h; });
}

void Engine::markPersistent(SceneObject& o) {
    if (o.transform().parent()) o.transform().setParent(nullptr, true);
    moveToScene(o, *persistent_);
}

void Engine::moveToScene(SceneObject& o, Scene& target) {
    if (&o.scene() == &target) return;
    ObjectList all;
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

// ---------------------------------------------------------------- scenes

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    std::vector<SceneBuilder> steps;
    steps.push_back(std::move(build));
    registerScene(buildIndex, std::move(name), std::move(steps));
}

void Engine::registerScene(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
    for (auto& e : sceneRegistry_)
        if (e.buildIndex == buildIndex || e.name == name) {
            e = {buildIndex, std::move(name), std::move(steps)};
            return;
        }
    sceneRegistry_.push_back({buildIndex, std::move(name), std::move(steps)});
}

const Engine::SceneEntry* Engine::findScene(int buildIndex) const {
    for (auto& e : sceneRegistry_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

const Engine::SceneEntry* Engine::findScene(std::string_view name) const {
    for (auto& e : sceneRegistry_)
        if (e.name == name) return &e;
    return nullptr;
}

bool Engine::hasScene(int buildIndex) const {
    return findScene(buildIndex) != nullptr;
}
bool Engine::hasScene(std::string_view name) const {
    return findScene(name) != nullptr;
}

Engine::SceneList Engine::loadedScenes() const {
    SceneList out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

static std::string describe(int buildIndex) {
    return "has build index " + std::to_string(buildIndex);
}
static std::string describe(std::string_view name) {
    return "is named \"" + std::string(name) + "\"";
}

template <class Key> const Engine::SceneEntry* Engine::sceneOrLog(Key key) const {
    const SceneEntry* e = findScene(key);
    if (!e) logWarning("scene load: no scene " + describe(key));
    return e;
}

bool Engine::requestLoad(const SceneEntry* e) {
    if (!e) return false;
    if (insideFrame_) {
        pendingSyncLoad_ = e;
    } else {
        cancelBackgroundLoads();
        performLoad(*e);
    }
    return true;
}

// A load at once overtakes the background ones: they end with it, unbuilt.
void Engine::cancelBackgroundLoads() {
    for (auto& p : pendingLoads_) {
        dropStaging(p);
        p.op->done_ = true;
    }
    pendingLoads_.clear();
}

std::shared_ptr<LoadOperation> Engine::requestLoadAsync(const SceneEntry* e) {
    if (!e) return nullptr;
    auto op = std::make_shared<LoadOperation>();
    pendingLoads_.push_back({e, op, nullptr, nullptr, 0});
    return op;
}

bool Engine::loadScene(int buildIndex) {
    return requestLoad(sceneOrLog(buildIndex));
}
bool Engine::loadScene(std::string_view name) {
    return requestLoad(sceneOrLog(name));
}
std::shared_ptr<LoadOperation> Engine::loadSceneAsync(int buildIndex) {
    return requestLoadAsync(sceneOrLog(buildIndex));
}
std::shared_ptr<LoadOperation> Engine::loadSceneAsync(std::string_view name) {
    return requestLoadAsync(sceneOrLog(name));
}

// The old scenes go first, with their hooks; the persistent scene stays.
void Engine::unloadScenes() {
    auto old = std::move(scenes_);
    scenes_.clear();
    for (auto& s : old)
        for (SceneObject* r : s->roots()) destroyNow(*r);
    flushDestroyed();
}

void Engine::performLoad(const SceneEntry& e) {
    unloadScenes();
    scenes_.push_back(std::make_unique<Scene>(*this, e.name, e.buildIndex));
    active_ = scenes_.back().get();
    beginBuild();
    for (const SceneBuilder& step : e.steps) step(*active_);
    endBuild();
}

// One step of a background load, built into the staging scene and put under
// its inactive holder: nothing of it is found, drawn or created yet.
void Engine::buildStep(PendingLoad& p) {
    const SceneEntry& e = *p.entry;
    if (!p.staging) {
        p.staging = std::make_unique<Scene>(*this, e.name, e.buildIndex);
        p.holder = &p.staging->createObject("(loading)");
        p.holder->setActive(false);
    }
    Scene* live = active_;
    active_ = p.staging.get();
    beginBuild();
    e.steps[p.stepsDone](*p.staging);
    for (SceneObject* r : p.staging->roots())
        if (r != p.holder) r->transform().setParent(&p.holder->transform(), false);
    endBuild();
    active_ = live;
    ++p.stepsDone;
    p.op->progress_ = 0.9f * float(p.stepsDone) / float(e.steps.size());
}

// The staged scene replaces the loaded ones, its objects created together
// as one build's are.
void Engine::finishStaged(PendingLoad& p) {
    unloadScenes();
    scenes_.push_back(std::move(p.staging));
    active_ = scenes_.back().get();
    beginBuild();
    for (auto& o : active_->objects())
        if (o.get() != p.holder) {
            o->building_ = true;
            built_.push_back(o.get());
        }
    std::vector<Transform*> children;
    for (std::size_t i = 0; i < p.holder->transform().childCount(); ++i)
        children.push_back(p.holder->transform().child(i));
    for (Transform* c : children) c->setParent(nullptr, false);
    destroyNow(*p.holder);
    p.holder = nullptr;
    endBuild();
}

void Engine::dropStaging(PendingLoad& p) {
    if (!p.staging) return;
    for (SceneObject* r : p.staging->roots()) destroyNow(*r);
    p.staging.reset();
    p.holder = nullptr;
}

void Engine::completeLoads() {
    if (const SceneEntry* e = std::exchange(pendingSyncLoad_, nullptr)) {
        cancelBackgroundLoads();
        performLoad(*e);
    }
    if (pendingLoads_.empty()) return;
    // Only the newest request is built; the older ones finish with it. One
    // step a frame, and the frame after the last the scene replaces the
    // loaded ones: a load is seen in progress for at least one frame.
    PendingLoad& newest = pendingLoads_.back();
    for (std::size_t i = 0; i + 1 < pendingLoads_.size(); ++i) dropStaging(pendingLoads_[i]);
    if (newest.stepsDone < newest.entry->steps.size()) {
        buildStep(newest);
        return;
    }
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    finishStaged(loads.back());
    for (auto& p : loads) p.op->done_ = true;
}

// ---------------------------------------------------------------- timed work

void Engine::schedule(std::shared_ptr<bool> life, Callback fn, float delay) {
    timedCalls_.push_back(
        {std::move(life), std::move(fn), time.time() + std::max(0.0f, delay), timedSeq_++});
}

void Engine::noteWait(RunningTask& t) {
    const TaskWait& w = t.handle.promise().wait;
    t.resumeAt = time.time() + w.seconds;
    t.suspendFrame = time.frameCount();
}

bool Engine::taskReady(const RunningTask& t) const {
    const TaskWait& w = t.handle.promise().wait;
    switch (w.kind) {
    case TaskWait::Kind::Seconds:
        return time.time() >= t.resumeAt;
    case TaskWait::Kind::Frame:
        return time.frameCount() > t.suspendFrame;
    case TaskWait::Kind::Until:
        return time.frameCount() > t.suspendFrame && (!w.until || w.until());
    case TaskWait::Kind::None:
        return true;
    }
    return true;
}

// Resumes once; answers whether the task is still running.
static bool resumeOnce(Task::Handle h) {
    h.promise().wait = {};
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            logWarning(std::string("timed task: stopped by an error: ") + ex.what());
        } catch (...) {
            logWarning("timed task: stopped by an unknown error");
        }
        return false;
    }
    return !h.done();
}

void Engine::startTask(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    if (!resumeOnce(h)) {
        h.destroy();
        return;
    }
    RunningTask t{owner.lifeFlag(), h};
    noteWait(t);
    tasks_.push_back(std::move(t));
}

void Engine::runTimedWork() {
    double now = time.time();
    // The due calls move out in order (the rest keep theirs); a call may
    // schedule more, which wait for a later frame.
    std::vector<TimedCall> due = std::move(dueCalls_);
    due.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timedCalls_.size(); ++i) {
        if (timedCalls_[i].due > now) {
            if (kept != i) timedCalls_[kept] = std::move(timedCalls_[i]);
            ++kept;
        } else {
            due.push_back(std::move(timedCalls_[i]));
        }
    }
    timedCalls_.erase(timedCalls_.begin() + static_cast<std::ptrdiff_t>(kept), timedCalls_.end());
    std::sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& c : due)
        if (*c.life) c.fn();
    due.clear();
    dueCalls_ = std::move(due);

    // Tasks started during this pass wait for the next frame.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        if (!*tasks_[i].life || !tasks_[i].handle) continue;
        if (!taskReady(tasks_[i])) continue;
        Task::Handle h = tasks_[i].handle;
        bool running = resumeOnce(h);
        if (running) {
            noteWait(tasks_[i]);
        } else {
            h.destroy();
            tasks_[i].handle = {};
        }
    }
    std::erase_if(tasks_, [](RunningTask& t) {
        if (t.handle && !*t.life) {
            t.handle.destroy(); // its component is gone: the task goes with it
            t.handle = {};
        }
        return !t.handle;
    });
}

// ---------------------------------------------------------------- frame

template <class Hook> void Engine::forEachLive(Hook hook) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) hook(*c);
    }
}

void Engine::runPendingStarts() {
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
    flushDestroyed();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->draw();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->audio();
    insideFrame_ = false;
}

void Engine::run(double seconds, double frameSeconds) {
    long frames = std::lround(seconds / frameSeconds);
    for (long i = 0; i < frames && !quitting_; ++i) frame(frameSeconds);
}

void Engine::quit() {
    if (quitting_) return;
    quitting_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i].get(); c && c->created_) c->onQuit();
}

} // namespace bk
