/*
 * Enters the collider into its engine's physics world when enabled and takes it out when disabled
 * or destroyed; a null native_->world means there is nothing to take out.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/bullet/PhysicsWorldImpl.h"

namespace bk {

Collider::Collider() : native_(std::make_unique<ColliderNative>()) {}

Collider::~Collider() {
    if (native_->world) PhysicsAccess::of(*native_->world).removeCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    return native_->world ? native_->body : nullptr;
}

void Collider::onEnable() {
    PhysicsAccess::of(PhysicsWorld::of(engine())).addCollider(*this);
}

void Collider::onDisable() {
    if (native_->world) PhysicsAccess::of(*native_->world).removeCollider(*this);
}

} // namespace bk
