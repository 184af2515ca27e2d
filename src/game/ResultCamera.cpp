#include "game/ResultCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

void ResultCamera::frameFighters(BK_Dependencies& a, BK_Dependencies& b) {
    for (BK_Dependencies* d : {&a, &b})
        if (BK_Camera* follow = d->playerCamera.get()) follow->setEnabled(false);
    fighters_[0] = a.player;
    fighters_[1] = b.player;
    if (!camera) camera = Handle<Camera>(Camera::main(engine()));
    if (const Camera* cam = camera.get()) {
        Vec3 ahead = cam->transform().forward();
        float heading = std::atan2(ahead.x, ahead.z) * kRad2Deg;
        turn_ = euler(pitch, heading, 0);
    }
    framing_ = true;
}

Vec3 ResultCamera::shotFor(const Camera& cam, const Quat& turn,
                           const std::vector<Vec3>& points) const {
    const Vec3 right = turn * kRight, up = turn * kUp, forward = turn * kForward;
    if (points.empty()) return cam.transform().position();
    // Half the picture's extent per metre of depth, less the margins.
    const float keep = std::max(1 - 2 * margin, 0.05f);
    const float ty = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f) * keep;
    const float tx = ty * (cam.aspect > 0 ? cam.aspect : 1.0f);
    const float r = partRadius;

    // In the camera's own axes a point (x, y, z) is in the picture from a
    // camera at (cx, cy, cz) while |x - cx| <= (z - cz) tx, and so for y:
    // each side's points bound cz by a line in cx. The best cx is where the
    // tightest line of the left meets that of the right, and so for cy.
    constexpr float kFar = std::numeric_limits<float>::max();
    float right0 = kFar, left0 = kFar, top0 = kFar, bottom0 = kFar, nearest = kFar;
    for (const Vec3& p : points) {
        float x = glm::dot(p, right), y = glm::dot(p, up), z = glm::dot(p, forward) - r;
        right0 = std::min(right0, z - (x + r) / tx);
        left0 = std::min(left0, z + (x - r) / tx);
        top0 = std::min(top0, z - (y + r) / ty);
        bottom0 = std::min(bottom0, z + (y - r) / ty);
        nearest = std::min(nearest, z);
    }
    float cx = tx * (left0 - right0) * 0.5f, cy = ty * (bottom0 - top0) * 0.5f;
    float cz = std::min({(right0 + left0) * 0.5f, (top0 + bottom0) * 0.5f, nearest - closest});
    return right * cx + up * cy + forward * cz;
}

void ResultCamera::onFrame() {
    if (!framing_) return;
    Camera* cam = camera.get();
    if (!cam) return;
    points_.clear();
    // A fighter that left the stage for good (an enemy fallen off dead is
    // put away) is no longer in the shot.
    for (const Handle<BK_Player>& f : fighters_)
        if (const BK_Player* p = f.get(); p && p->isActiveAndEnabled())
            for (const RigidBody* b : p->partBodies())
                if (b && isFinite(b->position())) points_.push_back(b->position());
    Vec3 shot = shotFor(*cam, turn_, points_);
    Transform& t = cam->transform();
    float k = 1 - std::exp(-ease * engine().time.unscaledDeltaTime());
    t.setPositionAndRotation(t.position() + (shot - t.position()) * k,
                             slerp(t.rotation(), turn_, k));
}

} // namespace bk
