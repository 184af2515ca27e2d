// The engine's scenes: registered by build index and name, loaded at once
// or in the background, one build step a frame.
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace bk {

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

} // namespace bk
