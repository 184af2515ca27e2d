/*
 * Runs one named state at a time: Play selects it and poses the object, then onFrame advances the
 * clock and reapplies the pose until the state ends or another replaces it.
 */
#include "platform/scene/Animator.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

bool Animator::Play(std::string_view name) {
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    current_ = it->first;
    time_ = 0;
    if (it->second.apply) it->second.apply(transform(), 0);
    return true;
}

void Animator::onFrame() {
    if (current_.empty()) return;
    // The lookup cannot miss: current_ comes from a key in the map, and entries are replaced but
    // not removed.
    const State& s = states_.find(current_)->second;
    time_ += engine().time.unscaledDeltaTime();
    float t = s.seconds > 0 ? time_ / s.seconds : 1;
    if (t >= 1) {
        if (s.loop) {
            // Keeps the remainder, so a loop does not drift.
            time_ = std::fmod(time_, s.seconds);
            t = time_ / s.seconds;
        } else {
            t = 1;
            if (s.apply) s.apply(transform(), t);
            current_.clear();
            return;
        }
    }
    if (s.apply) s.apply(transform(), t);
}

Animator::State Animator::scalePulse(float peak, float seconds, const Vec3& rest) {
    State s;
    s.seconds = seconds;
    // With peak 1.5 and u = 0.65, k is 0.5 and wobble -0.028, a scale of 1.222.
    s.apply = [peak, rest](Transform& t, float u) {
        // Up quickly, back with a little overshoot: a "scored" pop.
        float k = u < 0.3f ? u / 0.3f : 1 - (u - 0.3f) / 0.7f;
        float wobble = u < 0.3f ? 0 : 0.08f * std::sin((u - 0.3f) / 0.7f * 3 * kPi) * (1 - u);
        t.setLocalScale(rest * (1 + (peak - 1) * k + wobble));
    };
    return s;
}

} // namespace bk
