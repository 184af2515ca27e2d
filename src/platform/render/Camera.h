#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

class Engine;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

// A viewpoint: the object's position, looking along its +z with its +y up.
// Pure math, so game code can aim and project without a window.
class Camera : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 400.0f;
    // Width over height; the renderer keeps it equal to the window's.
    float aspect = 16.0f / 9.0f;

    // Turns the object so that its +z points at target.
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    // World to eye space. World space is left-handed; the eye space handed to
    // GL is right-handed, so z is flipped here: +x of the camera lands on the
    // right of the screen.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // Viewport coordinates: (0, 0) bottom left, (1, 1) top right; z is the
    // distance in front of the camera (negative behind it).
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Ray viewportPointToRay(const Vec2& viewport) const;

    // The camera tagged "MainCamera", else the first active and enabled one;
    // null when the loaded scenes have none.
    static Camera* main(const Engine& engine);
};

} // namespace bk
