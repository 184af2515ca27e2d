#pragma once
// What a player sees of a fighter, measured one way wherever it is checked:
// by the tests and by the lab.
#include "platform/core/Math.h"

namespace bk {

class BK_Dependencies;
class Camera;

// The speeds the game promises on flat ground, m/s, whatever push fields the
// fighter is tuned with, and how far a steady walk or run may be off them.
inline constexpr float kWalkSpeed = 5.5f;
inline constexpr float kRunSpeed = 10;
inline constexpr float kSpeedTolerance = 0.15f; // share of the promised speed
// How far the way a fighter goes on screen may be off the stick's unit
// direction, on each screen axis.
inline constexpr float kScreenTolerance = 0.15f;
// How far a walking fighter may face off the way it goes, degrees.
inline constexpr float kFacingTolerance = 10;
// Upright: the pelvis's up axis within this many degrees of world up.
inline constexpr float kUprightTilt = 30;

// Degrees between the pelvis's up axis and world up.
float rootTilt(const BK_Dependencies& f);
// Standing as a player judges it: the fighter holds itself up (balanced:
// its recovery is complete) and its pelvis is upright.
bool upright(const BK_Dependencies& f);
// A speed within the tolerance of a promised one.
bool withinSpeedBand(float speed, float promised);

// How a movement over the ground shows on this camera's screen: x the share
// of its direction to the right, y the share up the screen (away from the
// camera). Zero for no movement.
Vec2 screenDirection(const Camera& camera, const Vec3& moved);
// The direction over the ground that shows on this camera's screen as the
// stick's direction (x right, y up). Zero for a centred stick.
Vec3 groundDirection(const Camera& camera, const Vec2& stick);

// The widest apart, in metres, the two world anchors of any joint in the
// fighter's hierarchy are now, of the joints that hold their anchors
// together (every linear axis locked: the parts, the toe caps, a hold on
// another body). The pelvis's joint to the world moves freely and does not
// count, nor do the joints of a weapon it holds or that is pinned in it.
float largestJointGap(const BK_Dependencies& f);

} // namespace bk
