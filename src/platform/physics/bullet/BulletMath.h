/*
 * Copies vectors, rotations and poses component by component, with no change of axes or units.
 */
#pragma once
// Conversions between our math types and Bullet's. Platform sources only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Math.h"

namespace bk {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat toQuat(const btQuaternion& q) {
    // Our Quat takes w first and Bullet's takes it last, so the arguments cannot be passed in the
    // same order.
    return Quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace bk
