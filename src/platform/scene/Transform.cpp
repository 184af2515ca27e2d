/*
 * Stores each pose relative to the parent and works out world values by walking up the chain; no
 * world value is cached, so moving a parent moves its children at once. The world setters convert
 * back through the parent. Links are raw pointers held on both sides, and setParent updates them
 * before the scene and the active state.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

Transform::Transform(SceneObject& owner) : Tracked(SharesLifeOf{owner}), object_(&owner) {}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Scales multiply axis by axis without regard to rotation, so below an unevenly scaled parent
    // a rotated child gets an approximation.
    return parent_->lossyScale() * localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return rotation() * (lossyScale() * local) + position();
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 s = lossyScale();
    Vec3 d = glm::inverse(rotation()) * (world - position());
    // Undoes transformPoint: with scale 2 and position x = 1, local x = 3 maps to 7, and back as
    // (7 - 1) / 2. An axis of zero scale answers 0 instead of dividing by it.
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = parent_ ? normalized(glm::inverse(parent_->rotation()) * q) : normalized(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Mat4 Transform::localToWorld() const {
    Mat4 local = trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as its own child, so setParent refuses the transform itself too.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return; // would make a cycle
    // Read before the links change, as both depend on the parent. Scale is not kept: the local
    // scale stays, so the world size may change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    SceneObject& o = *object_;
    if (parent_ && &parent_->object().scene() != &o.scene())
        o.engine().moveToScene(o, parent_->object().scene());
    // Still the value cached under the old parent; the refresh replaces it, and hooks run only if
    // it differs.
    bool wasActive = o.activeInHierarchy();
    o.refreshActiveInHierarchy();
    if (o.activeInHierarchy() != wasActive) {
        if (o.activeInHierarchy())
            o.engine().enableTree(o);
        else
            o.engine().disableTree(o);
    }
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child of that name is final: if the rest of the path fails below it, a later
        // sibling with the same name is not tried.
        for (Transform* ch : cur->children_)
            if (ch->object().name == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

} // namespace bk
