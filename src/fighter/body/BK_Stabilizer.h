#pragma once
#include "platform/core/Math.h"

namespace bk {

// Adaptive low-pass filter for the camera's stabiliser marker: still when the
// input is still, quick when it moves fast (minimum cutoff 0, speed
// coefficient `frequency`, derivative cutoff `cutOff`).
class BK_Stabilizer {
public:
    float frequency = 0.001f;
    static constexpr float cutOff = 1.0f;

    // Filters the position given at stepTime seconds.
    Vec3 Step(float stepTime, const Vec3& stepPos);
    static float Alpha(float timeElapsed, float cutoff);

private:
    struct State {
        float time = 0;
        Vec3 value{0};
        Vec3 derivative{0};
    } stabilize;
};

} // namespace bk
