#pragma once
#include <cstddef>

#include "platform/core/Math.h"

namespace bk {

class BK_Dependencies;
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

// Who moves a lab fighter: the scenario, writing its inputs by hand, or the
// opponent behaviour.
enum class Steer { Hands, Opponent };
// A fighter of the shipped looks (look wraps round the list), its own camera
// off. Fighters are made facing +z (their root joint holds the pose they are
// made in) and turn to their target themselves.
BK_Dependencies& spawnLabFighter(Engine& engine, std::size_t look, const Vec3& at, const char* name,
                                 Steer steer);

} // namespace bk
