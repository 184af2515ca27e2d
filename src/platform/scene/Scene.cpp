/*
 * Owns a scene's objects in one flat list, roots and children alike; the tree itself lives in
 * their transforms, and a root is an object whose transform has no parent. A new object joins the
 * list before the engine is told of it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <iterator>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name) {
    auto o = std::make_unique<SceneObject>(*engine_, *this, std::move(name));
    SceneObject& ref = *o;
    objects_.push_back(std::move(o));
    engine_->objectBuilt(ref);
    return ref;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& o : objects_) {
        if (o->transform().parent() || o->name != first) continue;
        // Roots may share a name: when the rest of the path fails under one, the next is tried. An
        // empty rest answers the root itself.
        if (Transform* t = o->transform().find(rest)) return &t->object();
    }
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::take(SceneObject& o) {
    // From the back: what goes is most often what came last (a stain, a
    // spark's light), and a crowd's scene holds thousands of objects.
    auto it =
        std::find_if(objects_.rbegin(), objects_.rend(), [&](auto& p) { return p.get() == &o; });
    if (it == objects_.rend()) return nullptr;
    auto out = std::move(*it);
    // base() points one past a reverse iterator's element, hence the step: with three objects and
    // the last one found, this erases index 2.
    objects_.erase(std::next(it).base());
    return out;
}

void Scene::put(std::unique_ptr<SceneObject> o) {
    o->scene_ = this;
    objects_.push_back(std::move(o));
}

} // namespace bk
