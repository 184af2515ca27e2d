#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Handle.h"

namespace bk {

class SceneObject;

// Local pose relative to the parent, and the world pose derived from it.
class Transform : public Tracked {
public:
    using ChildList = std::vector<Transform*, PoolAllocator<Transform*>>;

    explicit Transform(SceneObject& owner);

    SceneObject& object() const { return *object_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& q) { localRotation_ = normalized(q); }
    void setLocalScale(const Vec3& s) { localScale_ = s; }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Mat4 localToWorld() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    Transform* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    std::size_t childCount() const { return children_.size(); }
    Transform& root();
    const Transform& root() const { return const_cast<Transform*>(this)->root(); }
    bool isChildOf(const Transform& other) const;

    // Re-parents; with keepWorldPose the object stays where it is in the world.
    // A null parent makes the object a root of its scene.
    void setParent(Transform* parent, bool keepWorldPose = true);
    // Finds a descendant by a path of names such as "Player_Container/Root".
    Transform* find(std::string_view path) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vec3 localPosition_{0};
    Quat localRotation_{kIdentity};
    Vec3 localScale_{1};
};

} // namespace bk
