#pragma once
// The engine: scenes, objects and their hooks, time, timed work and the frame.
//
// One frame (frame()):
//  1. systems read input;
//  2. game time advances by min(real frame time, maxDeltaTime) x timeScale;
//  3. while a fixed step is due: fixed-step hooks, then each system's fixed
//     step (physics: step, joint breaks, contact and trigger hooks);
//  4. frame hooks, due timed calls and tasks, after-frame hooks, deferred
//     destruction, scene-load completion, then systems draw and play audio.
// Start hooks run before a component's first fixed step or frame hook.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Task.h"

namespace bk {

// A piece of the platform that joins the frame (physics, renderer, audio, input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void readInput() {}
    // After the fixed-step hooks of one fixed step.
    virtual void fixedStep(float /*dt*/) {}
    virtual void draw() {}
    virtual void audio() {}
};

// Builds an object tree into root; creation hooks run once it is complete.
using Template = std::function<void(SceneObject& root)>;
using SceneBuilder = std::function<void(Scene& scene)>;

// A background scene load, polled each frame.
class LoadOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

private:
    friend class Engine;
    bool done_ = false;
    float progress_ = 0;
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    Random random;
    AppSettings settings;
    // This engine's layer names: two engines in one process name theirs apart.
    Layers layers;

    // --- per-engine state
    // The engine's one T, made on first use and dropped with the engine after
    // its scenes and systems. Registries, caches and managers' slots live here
    // rather than in statics, so that engines in one process (tests, matches on
    // threads) never see each other's.
    template <class T> T& state() {
        const std::type_index type(typeid(T));
        for (auto& s : states_)
            if (s.type == type) return *static_cast<T*>(s.ptr.get());
        T* made = new T();
        states_.push_back({type, StatePtr(made, [](void* p) { delete static_cast<T*>(p); })});
        return *made;
    }

    // --- systems
    template <class T, class... Args> T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    template <class T> T* system() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }
    // The system of type T, added (made from args) if there is none yet.
    template <class T, class... Args> T& systemOrAdd(Args&&... args) {
        if (T* s = system<T>()) return *s;
        return addSystem<T>(std::forward<Args>(args)...);
    }

    // --- scenes
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    // A scene built in steps: a background load runs one step a frame, out of
    // sight, so its progress is the share of the steps done; the objects all
    // come to life together when the last is done. A load at once runs them all.
    void registerScene(int buildIndex, std::string name, std::vector<SceneBuilder> steps);
    bool hasScene(int buildIndex) const;
    bool hasScene(std::string_view name) const;
    // Replaces the loaded scenes. Outside a frame it loads now; inside one it
    // completes at this frame's scene-load step. False when no such scene.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // Loads in the background; done at a later frame's scene-load step. Null
    // when no such scene is registered.
    std::shared_ptr<LoadOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<LoadOperation> loadSceneAsync(std::string_view name);
    Scene& activeScene() const { return *active_; }
    // The persistent scene holds objects marked to survive loads.
    Scene& persistentScene() const { return *persistent_; }
    using SceneList = std::vector<Scene*, PoolAllocator<Scene*>>;
    using ObjectList = std::vector<SceneObject*, PoolAllocator<SceneObject*>>;
    SceneList loadedScenes() const;

    // --- objects
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    SceneObject& instantiate(const Template& tpl, Transform* parent = nullptr);
    SceneObject& instantiate(const Template& tpl, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // Destroys at the end of the frame (or after delay seconds of game time).
    void destroy(SceneObject& o, float delay = 0);
    void destroy(Component& c, float delay = 0);
    // Moves the object (made a root if needed) to the persistent scene.
    void markPersistent(SceneObject& o);

    // Live components of type T on active objects of the loaded scenes, in
    // creation order: the order their hooks run in.
    template <class T> std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (auto& h : components_)
            if (Component* c = h.get(); c && c->object().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    template <class T> T* findComponent() const {
        for (auto& h : components_)
            if (Component* c = h.get(); c && c->object().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // The first of them for which pred(T&) holds, without gathering the rest.
    template <class T, class Pred> T* findComponent(Pred pred) const {
        for (auto& h : components_)
            if (Component* c = h.get(); c && c->object().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c); t && pred(*t)) return t;
        return nullptr;
    }
    // First active object with the tag, or all of them.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // First active object, from any loaded scene, at a path such as "Canvas/Win".
    SceneObject* find(std::string_view path) const;

    // --- frame
    void frame(double realSeconds);
    // Runs frames of a fixed length (headless runs) for the given game-free
    // wall time: frames = seconds / frameSeconds.
    void run(double seconds, double frameSeconds = 0.02);
    // Sends the quit hooks once; the windowed loop stops after its frame.
    void quit();
    bool quitting() const { return quitting_; }
    bool insideFrame() const { return insideFrame_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class Scene;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> ptr;
    };
    using StatePtr = std::unique_ptr<void, void (*)(void*)>;
    struct StateEntry {
        std::type_index type;
        StatePtr ptr;
    };
    struct SceneEntry {
        int buildIndex;
        std::string name;
        std::vector<SceneBuilder> steps;
    };
    struct TimedCall {
        std::shared_ptr<bool> life;
        Callback fn;
        double due;
        std::uint64_t seq;
    };
    struct RunningTask {
        std::shared_ptr<bool> life;
        Task::Handle handle;
        double resumeAt = 0;
        std::uint64_t suspendFrame = 0;
    };
    struct PendingLoad {
        const SceneEntry* entry;
        std::shared_ptr<LoadOperation> op;
        // Built so far, out of the loaded scenes, under an inactive holder.
        std::unique_ptr<Scene> staging;
        SceneObject* holder = nullptr;
        std::size_t stepsDone = 0;
    };

    // Called by objects and components.
    void registerComponent(Component& c);
    void createComponent(Component& c);
    void activate(const ObjectList& objects);
    void enableTree(SceneObject& root);
    void disableTree(SceneObject& root);
    void sendEnable(Component& c);
    void sendDisable(Component& c);
    void objectBuilt(SceneObject& o);
    bool building() const { return buildDepth_ > 0; }
    void schedule(std::shared_ptr<bool> life, Callback fn, float delay);
    void startTask(Component& owner, Task task);
    bool taskReady(const RunningTask& t) const;
    void noteWait(RunningTask& t);

    void beginBuild() { ++buildDepth_; }
    void endBuild();
    void runPendingStarts();
    template <class Hook> void forEachLive(Hook hook);
    void runTimedWork();
    void flushDestroyed();
    void destroyNow(SceneObject& o);
    void destroyNow(Component& c);
    template <class T> bool destroyLater(T& target, float delay);
    template <class Key> const SceneEntry* sceneOrLog(Key key) const;
    bool requestLoad(const SceneEntry* e);
    std::shared_ptr<LoadOperation> requestLoadAsync(const SceneEntry* e);
    void completeLoads();
    void unloadScenes();
    void performLoad(const SceneEntry& e);
    void buildStep(PendingLoad& p);
    void finishStaged(PendingLoad& p);
    void dropStaging(PendingLoad& p);
    void cancelBackgroundLoads();
    void moveToScene(SceneObject& o, Scene& target);
    const SceneEntry* findScene(int buildIndex) const;
    const SceneEntry* findScene(std::string_view name) const;

    std::vector<SystemEntry> systems_;
    std::vector<StateEntry> states_; // in the order made; dropped in reverse
    std::vector<SceneEntry> sceneRegistry_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;

    std::vector<Handle<Component>> components_; // creation order; empty once destroyed
    // Handed over whole each frame, so on the small-block pool.
    template <class T> using PooledList = std::vector<T, PoolAllocator<T>>;
    PooledList<Handle<Component>> pendingStart_;
    PooledList<Handle<SceneObject>> pendingDestroyObjects_;
    PooledList<Handle<Component>> pendingDestroyComponents_;
    ObjectList built_;
    int buildDepth_ = 0;

    std::vector<TimedCall> timedCalls_;
    std::vector<TimedCall> dueCalls_; // scratch of runTimedWork, kept for its capacity
    std::uint64_t timedSeq_ = 0;
    std::vector<RunningTask> tasks_;

    const SceneEntry* pendingSyncLoad_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;

    bool insideFrame_ = false;
    bool quitting_ = false;
};

inline Engine& Component::engine() const {
    return object_->engine();
}

} // namespace bk
