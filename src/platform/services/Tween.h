#pragma once
#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

class SceneObject;

// How a tween's progress runs from 0 to 1 over its duration.
enum class Ease {
    Linear,
    OutQuad, // fast first, settling at the end: the default
    InOutQuad,
};
float applyEase(Ease ease, float t);

// Rotates its object's local rotation over a duration in game time, then
// runs its completion callback and removes itself. A turn "by" an angle is
// taken as asked, a whole turn included (the node is seen going round); a
// turn "to" a rotation takes the shortest way there.
class Tween : public Component {
public:
    // Starts turning node by eulerDegrees (applied in its local axes).
    static Tween& rotateBy(SceneObject& node, const Vec3& eulerDegrees, float seconds,
                           Ease ease = Ease::OutQuad);
    // Starts turning node's local rotation to the Euler angles given.
    static Tween& rotateTo(SceneObject& node, const Vec3& eulerDegrees, float seconds,
                           Ease ease = Ease::OutQuad);

    // Runs once, on the main thread, when the rotation is complete; the
    // next tween of a chain is started from here.
    Tween& onComplete(std::function<void()> fn) {
        complete_ = std::move(fn);
        return *this;
    }
    bool finished() const { return finished_; }

    void onStart() override;
    void onFrame() override;

private:
    void apply(float t);

    bool relative_ = false;
    Vec3 euler_{0};
    Quat from_{kIdentity};
    Quat to_{kIdentity};
    float duration_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool finished_ = false;
    std::function<void()> complete_;
};

} // namespace bk
