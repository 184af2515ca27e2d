#include "platform/services/Tween.h"

#include "platform/scene/Engine.h"

namespace bk {

float applyEase(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Tween& Tween::rotateBy(SceneObject& node, const Vec3& eulerDegrees, float seconds, Ease ease) {
    Tween& t = node.addComponent<Tween>();
    t.relative_ = true;
    t.euler_ = eulerDegrees;
    t.duration_ = seconds;
    t.ease_ = ease;
    return t;
}

Tween& Tween::rotateTo(SceneObject& node, const Vec3& eulerDegrees, float seconds, Ease ease) {
    Tween& t = node.addComponent<Tween>();
    t.euler_ = eulerDegrees;
    t.to_ = euler(eulerDegrees);
    t.duration_ = seconds;
    t.ease_ = ease;
    return t;
}

// The rotation is taken when the tween begins, so a chained tween starts
// from wherever the one before it left the node.
void Tween::onStart() {
    from_ = transform().localRotation();
    if (duration_ <= 0) apply(1);
}

void Tween::apply(float t) {
    float e = applyEase(ease_, t);
    if (relative_)
        // Scaling the angles, not slerping the end points: a whole turn ends
        // where it began and must still be seen to go round.
        transform().setLocalRotation(from_ * euler(euler_ * e));
    else
        transform().setLocalRotation(slerp(from_, to_, e));
    if (t < 1 || finished_) return;
    finished_ = true;
    auto done = std::move(complete_);
    engine().destroy(*this);
    if (done) done();
}

void Tween::onFrame() {
    if (finished_) return;
    elapsed_ += engine().time.deltaTime();
    apply(duration_ > 0 ? elapsed_ / duration_ : 1);
}

} // namespace bk
