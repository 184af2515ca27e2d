/*
 * Builds, compares and blends rotations and directions on top of glm. Angles enter and leave in
 * degrees and become radians only for the trigonometry. Where a direction is needed, a near-zero
 * vector takes an early exit to a fixed or simpler result. Values bound for acos or asin are kept
 * in range first, because rounding can carry them just past 1 and the result would be NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace bk {

Vec3 normalizedOrZero(const Vec3& v) {
    float len = glm::length(v);
    if (len <= 1e-5f) return Vec3(0);
    return v / len;
}

Quat angleAxis(float degrees, const Vec3& axis) {
    Vec3 a = normalizedOrZero(axis);
    if (isZero(a)) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, a);
}

Quat euler(float x, float y, float z) {
    // The rightmost factor acts first; eulerAngles() relies on this order.
    return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

// fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-6 rounds to exactly 360
// when 360 is added, and the last test turns that into 0.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 eulerAngles(const Quat& qIn) {
    Quat q = normalized(qIn);
    // R = Ry * Rx * Rz; the element m[2][1] (row 1, column 2) is -sin(x).
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    float r12 = m[2][1];
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = ±90 degrees (from about 89.2) both arguments of each atan2 shrink toward zero and y
    // and z can no longer be told apart.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::min(std::abs(glm::dot(normalized(a), normalized(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

// The sign is that of axis · (a × b): from right to up about forward gives +90, from up to right
// -90.
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    float angle = angleBetween(a, b);
    float s = glm::dot(axis, glm::cross(a, b));
    return s < 0 ? -angle : angle;
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = normalizedOrZero(forwardIn);
    if (isZero(f)) return kIdentity;
    Vec3 r = glm::cross(upIn, f);
    // The cross product vanishes when up is parallel to forward or zero, and normalising it would
    // fail.
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along up: pick any perpendicular right axis.
        r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
        r = glm::cross(f, r);
        r = glm::cross(r, f);
    }
    r = glm::normalize(r);
    // Already unit length, since f and r are perpendicular unit vectors.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(const Vec3& a, const Vec3& b) {
    Vec3 na = normalizedOrZero(a), nb = normalizedOrZero(b);
    if (isZero(na) || isZero(nb)) return kIdentity;
    return glm::rotation(na, nb);
}

Quat normalized(const Quat& q) {
    float len2 = glm::dot(q, q);
    if (len2 < 1e-20f) return kIdentity;
    return q / std::sqrt(len2);
}

Quat slerp(const Quat& aIn, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat a = normalized(aIn), b = normalized(bIn);
    float d = glm::dot(a, b);
    // Negating b keeps its rotation but picks the shorter of the two arcs.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    // Below about 1.8 degrees of arc the sine used as divisor nears zero, so a normalised straight
    // blend stands in.
    if (d > 0.9995f) return normalized(a + (b - a) * t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return normalized(a * wa + b * wb);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

// With a = (2,0,0), b = (0,4,0) and t = 0.5, the length is 3 and the direction turns 45 of the 90
// degrees, giving about (2.12, 2.12, 0).
Vec3 slerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    float c = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(c);
    float len = la + (lb - la) * t;
    if (theta < 1e-4f) return normalizedOrZero(na + (nb - na) * t) * len;
    Vec3 axis = glm::cross(na, nb);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: turn about any perpendicular axis.
        axis = glm::cross(na, std::abs(na.x) < 0.9f ? kRight : kUp);
    }
    Quat rot = glm::angleAxis(theta * t, glm::normalize(axis));
    return (rot * na) * len;
}

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lets callers reach it exactly: from 1
    // toward 5 by 2 gives 3, then 5.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test still guards the division when maxDelta is negative.
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < 1e-15f) return v;
    // Dividing by the squared length lets the normal have any length.
    return v - normal * (glm::dot(v, normal) / n2);
}

float inverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends work: a = 20, b = 10, v = 15 gives 0.5.
    if (a == b) return 0;
    return clamp01((v - a) / (b - a));
}

// Scaling the rotation's columns makes the scale act first, then the rotation, then the
// translation.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

} // namespace bk
