#pragma once
#include "platform/core/Math.h"

namespace bk {

class Camera;
class Engine;
class SceneObject;

// The pieces of the lab's stages, made in this order: the floor, then the
// sky, then the camera.

// A square box on the Ground layer, `width` across, with its top at y = 0.
SceneObject& makeLabFloor(Engine& engine, float width, const Vec3& color);
// A sun shining down from the front left, casting shadows out to
// shadowDistance, and the atmosphere.
void makeLabSky(Engine& engine, float shadowDistance);
// The main camera.
Camera& makeLabCamera(Engine& engine, float fieldOfView);

} // namespace bk
