/*
 * Smooths a stream of timed positions, carrying time, value and derivative from one Step() to the
 * next; the smoothed speed sets how closely the output follows the input.
 */
#include "fighter/body/BK_Stabilizer.h"

namespace bk {

float BK_Stabilizer::Alpha(float timeElapsed, float cutoff) {
    float r = 6.2831855f * cutoff * timeElapsed;
    return r / (r + 1.0f);
}

Vec3 BK_Stabilizer::Step(float stepTime, const Vec3& stepPos) {
    float dt = stepTime - stabilize.time;
    // Avoids dividing by a tiny or negative interval; the state stays untouched.
    if (dt < 1e-5f) return stabilize.value;
    float aD = Alpha(dt, cutOff);
    Vec3 d = stabilize.derivative + aD * ((stepPos - stabilize.value) / dt - stabilize.derivative);
    // Zero speed gives cutoff 0 and so a = 0: the output holds still.
    float a = Alpha(dt, frequency * glm::length(d));
    Vec3 v = stabilize.value + a * (stepPos - stabilize.value);
    stabilize = {stepTime, v, d};
    return v;
}

} // namespace bk
