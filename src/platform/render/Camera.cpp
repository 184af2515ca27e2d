/*
 * Builds view and projection matrices from the object's pose and the lens fields, and uses them to
 * carry points between world and viewport. Nothing is cached, so a changed pose or field takes
 * effect at the next call. Both conversions use the same two matrices and so agree.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - transform().position();
    if (isZero(dir)) return;
    transform().setRotation(lookRotation(dir, up));
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at 1, so a scaled parent cannot stretch the view.
    Mat4 world = trs(t.position(), t.rotation(), Vec3(1));
    Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect > 0 ? aspect : 1.0f;
    return glm::perspective(fieldOfView * kDeg2Rad, a, nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec4 eye = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * eye;
    // A point level with the eye has w = 0; the tiny divisor avoids dividing by zero.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const {
    Mat4 inv = glm::inverse(viewProjection());
    Vec2 ndc = viewport * 2.0f - 1.0f;
    Vec4 n = inv * Vec4(ndc, -1, 1);
    Vec4 f = inv * Vec4(ndc, 1, 1);
    Vec3 nearP = Vec3(n) / n.w;
    Vec3 farP = Vec3(f) / f.w;
    return {nearP, normalizedOrZero(farP - nearP)};
}

Camera* Camera::main(const Engine& engine) {
    Camera* first = nullptr;
    // One pass serves both results: untagged cameras only fill first, and the search goes on.
    Camera* tagged = engine.findComponent<Camera>([&first](Camera& c) {
        if (!c.isActiveAndEnabled()) return false;
        if (!first) first = &c;
        return c.object().compareTag("MainCamera");
    });
    return tagged ? tagged : first;
}

} // namespace bk
