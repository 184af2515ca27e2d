#include "game/PropFade.h"

#include <algorithm>

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

// The segment must enter the prop at least this far before the point: a
// fighter touching a prop, or a fist in a crate, is not hidden by it.
constexpr float kClearance = 0.05f;

// A fighter's body reaches this far round the points tested: a prop starts
// to fade as the body goes behind its edge, not once the spine has.
constexpr float kBodyRadius = 0.2f;

// Whether the segment from eye to point passes through the mesh bounds
// [lo, hi] before it gets there. Tested in the mesh's own space (toLocal), so
// a turned prop is tested as drawn.
bool blocks(const Mat4& toLocal, const Vec3& lo, const Vec3& hi, const Vec3& eye,
            const Vec3& point) {
    float length = glm::length(point - eye);
    if (length <= kClearance) return false;
    Vec3 a = Vec3(toLocal * Vec4(eye, 1));
    Vec3 d = Vec3(toLocal * Vec4(point, 1)) - a;
    float enter = 0, leave = 1 - kClearance / length;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

} // namespace

void PropFade::addProps(Transform& root) {
    std::vector<MeshRenderer*> found;
    root.object().getComponentsInChildren(found, true);
    for (MeshRenderer* r : found) props_.push_back({Handle<MeshRenderer>(r)});
}

void PropFade::watch(const BK_Dependencies& fighter) {
    const BK_Player* p = fighter.player.get();
    if (!p) return;
    for (const Handle<RigidBody>& b : {p->rootPhysics, p->bodyUpperPhysics, p->headPhysics})
        if (b) watch(b->transform());
}

void PropFade::watch(Transform& point) {
    points_.emplace_back(&point);
}

bool PropFade::hiding(const MeshRenderer& prop) const {
    for (const Prop& p : props_)
        if (p.renderer.get() == &prop) return p.hiding;
    return false;
}

void PropFade::onAfterFrame() {
    if (!camera) camera = Handle<Camera>(Camera::main(engine()));
    const Camera* cam = camera.get();
    behind_ = behindSolid_ = 0;
    std::erase_if(props_, [](const Prop& p) { return !p.renderer; });
    std::erase_if(points_, [](const Handle<Transform>& t) { return !t; });
    if (!cam) return;
    const Vec3 eye = cam->transform().position();
    const float dt = engine().time.unscaledDeltaTime();
    const float step = dt * (1 - kFadedOpacity) / kFadeSeconds;

    // A point behind two props counts once.
    const std::size_t n = points_.size();
    blocked_.assign(n, 0);
    behindPoint_.assign(n, 0);
    solidPoint_.assign(n, 0);
    for (Prop& p : props_) {
        MeshRenderer& r = *p.renderer;
        const bool drawn = r.isActiveAndEnabled() && r.mesh;
        p.hiding = false;
        Mat4 toLocal = drawn ? glm::inverse(r.worldMatrix()) : Mat4(1);
        for (std::size_t i = 0; i < n; ++i) {
            // A fighter put away (fallen off, gone) is not drawn: nothing hides it.
            blocked_[i] = 0;
            if (!drawn || !points_[i]->object().activeInHierarchy()) continue;
            const Vec3 at = points_[i]->position(), lo = r.mesh->boundsMin, hi = r.mesh->boundsMax,
                       grow(kBodyRadius);
            p.hiding = p.hiding || blocks(toLocal, lo - grow, hi + grow, eye, at);
            blocked_[i] = blocks(toLocal, lo, hi, eye, at);
        }
        p.sinceHidden = p.hiding ? 0 : p.sinceHidden + dt;
        float target = p.sinceHidden < kLingerSeconds ? kFadedOpacity : 1.0f;
        r.opacity = moveTowards(r.opacity, target, step);
        for (std::size_t i = 0; i < n; ++i) {
            if (!blocked_[i]) continue;
            behindPoint_[i] = 1;
            if (r.opacity > kSolidOpacity) solidPoint_[i] = 1;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        behind_ += behindPoint_[i];
        behindSolid_ += solidPoint_[i];
    }
}

} // namespace bk
