#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

// Plays named states on its object: each state drives the object's transform
// over its length. Runs on real (unscaled) frame time, so interface motion is
// not slowed by slow motion.
class Animator : public Component {
public:
    struct State {
        float seconds = 1;
        bool loop = false;
        // t runs from 0 to 1 over the state's length.
        std::function<void(Transform&, float t)> apply;
    };

    void addState(std::string name, State state) { states_[std::move(name)] = std::move(state); }
    // Starts the state from its beginning; false when there is no such state.
    bool Play(std::string_view name);
    const std::string& current() const { return current_; }
    bool playing() const { return !current_.empty(); }

    // Grows the object's scale to peak and back over seconds, from its scale at the start.
    static State scalePulse(float peak, float seconds, const Vec3& rest = Vec3(1));

    void onFrame() override;

private:
    std::map<std::string, State, std::less<>> states_;
    std::string current_;
    float time_ = 0;
};

} // namespace bk
