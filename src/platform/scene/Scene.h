#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bk {

class SceneObject;
class Engine;

// A loaded scene: owns its objects. Build functions in the content layer fill it.
class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // A new root object of this scene.
    SceneObject& createObject(std::string name);
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // The object at a path from a root, such as "Canvas/WinScreen".
    SceneObject* find(std::string_view path) const;

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    std::unique_ptr<SceneObject> take(SceneObject& o);
    void put(std::unique_ptr<SceneObject> o);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

} // namespace bk
