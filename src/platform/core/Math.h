#pragma once
// Math on glm in the game's conventions: +x right, +y up, +z forward, angles in
// degrees, Euler angles applied z, then x, then y.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

// A vector counts as zero below this squared length.
inline bool isZero(const Vec3& v) {
    return glm::dot(v, v) < 1e-10f;
}
inline bool isZero(const Vec2& v) {
    return glm::dot(v, v) < 1e-10f;
}
// No component is infinite or NaN.
inline bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Normalising a vector of length 1e-5 or less gives zero.
Vec3 normalizedOrZero(const Vec3& v);

// Rotation from Euler angles in degrees: about z, then x, then y.
Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& e) {
    return euler(e.x, e.y, e.z);
}
// Euler angles in degrees, each in [0, 360), inverse of euler().
Vec3 eulerAngles(const Quat& q);

Quat angleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// Angle in degrees between two vectors (0 when either is zero).
float angleBetween(const Vec3& a, const Vec3& b);
// Signed angle in degrees from a to b about axis.
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);

// Rotation whose +z is forward and whose +y leans toward up; identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Shortest rotation taking direction a to direction b.
Quat fromToRotation(const Vec3& a, const Vec3& b);

// Shortest-arc spherical interpolation, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
// Unit length; identity for a zero quaternion.
Quat normalized(const Quat& q);
// Spherical interpolation of vectors: direction by slerp, length by lerp.
Vec3 slerp(const Vec3& a, const Vec3& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
float inverseLerp(float a, float b, float v);

// Mat4 of a pose with scale.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace bk
