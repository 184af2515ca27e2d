#include "platform/core/Time.h"

#include <algorithm>

namespace bk {

void Time::beginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    realTime_ += realSeconds;
    float capped = static_cast<float>(std::min<double>(realSeconds, maxDeltaTime));
    unscaledDeltaTime_ = capped;
    unscaledTime_ += capped;
    frameTimeScale_ = timeScale;
    deltaTime_ = capped * std::max(0.0f, timeScale);
    time_ += deltaTime_;
    // Exponential smoothing over roughly the last ten frames.
    smoothDeltaTime_ =
        frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.1f;
    ++frameCount_;
}

bool Time::nextFixedStep() {
    // Small slack so that 0.02 s frames give exactly one step despite rounding.
    if (fixedDeltaTime <= 0 || fixedTime_ + fixedDeltaTime > time_ + 1e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime;
    inFixedStep_ = true;
    return true;
}

} // namespace bk
