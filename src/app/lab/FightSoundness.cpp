/*
 * Gathers the worst figures of a fight and holds them against fixed limits. watch puts a probe on
 * each of a fighter's parts, and these write contact depths into one shared record while the
 * physics runs. step must be called after each physics step to take speeds and joint gaps, which
 * no probe reports. report and check then read the maxima, which only ever grow.
 */
#include "app/lab/FightSoundness.h"

#include "app/lab/LabReport.h"

#include <algorithm>
#include <cmath>

#include "fighter/FighterMeasures.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/control/BK_Controller.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Remembers how far this part's contacts with static colliders overlapped.
class DepthProbe : public Component {
public:
    // Must be set right after the probe is added, as watch does; note uses it without a null test.
    std::shared_ptr<FightSoundness::Depth> depth;

    void onContactBegin(const Collision& c) override { note(c); }
    void onContactStay(const Collision& c) override { note(c); }

private:
    void note(const Collision& c) {
        if (c.body) return; // something that moves: a fighter, a prop
        for (const ContactPoint& p : c.contacts)
            if (-p.separation > depth->deepest) {
                depth->deepest = -p.separation;
                depth->part = object().name;
            }
    }
};

} // namespace

FightSoundness::FightSoundness() : depth_(std::make_shared<Depth>()) {}

// Missing bodies and shoes are left out, so the result holds no null pointers but may be shorter
// than the full set.
std::vector<RigidBody*> FightSoundness::partsOf(const BK_Dependencies& f) {
    std::vector<RigidBody*> out;
    for (RigidBody* b : f.player->partBodies())
        if (b) out.push_back(b);
    for (RigidBody* b : {f.controller->leftShoe.get(), f.controller->rightShoe.get()})
        if (b) out.push_back(b);
    return out;
}

void FightSoundness::watch(BK_Dependencies& f) {
    fighters_.emplace_back(&f);
    // The last fighter watched decides whose world guardedTurns reads, so all of them should share
    // one engine.
    engine_ = &f.engine();
    for (RigidBody* b : partsOf(f)) b->object().addComponent<DepthProbe>().depth = depth_;
}

void FightSoundness::step() {
    for (const Handle<BK_Dependencies>& h : fighters_) {
        const BK_Dependencies* f = h.get();
        // A fighter that is gone is skipped, but what it added to the maxima stays.
        if (!f) continue;
        fastestRoot_ = std::max(fastestRoot_, glm::length(f->player->rootPhysics->velocity()));
        // The bk:: is needed: the member of the same name would otherwise hide the free function.
        largestGap_ = std::max(largestGap_, bk::largestJointGap(*f));
    }
}

long FightSoundness::guardedTurns() const {
    return engine_ ? PhysicsWorld::of(*engine_).guardedTurns() : 0;
}

float FightSoundness::deepestPart() const {
    return depth_->deepest;
}

const std::string& FightSoundness::deepestPartName() const {
    return depth_->part;
}

void FightSoundness::report(LabReport& r) const {
    r.value("fastest_root_mps", fastestRoot_, 2);
    r.value("largest_joint_gap_m", largestGap_, 4);
    r.value("deepest_part_m", depth_->deepest, 4);
    r.text("deepest_part", depth_->part);
    r.count("turn_guard_steps", guardedTurns());
}

void FightSoundness::check(LabReport& r) const {
    check(r, fastestRoot_, largestGap_, depth_->deepest);
}

// The limits themselves fail: a gap of exactly 0.03 m is reported, one of 0.029 m passes.
void FightSoundness::check(LabReport& r, float fastestRoot, float largestGap, float deepest) {
    r.check(fastestRoot < kFastestRoot, "a fighter's pelvis went 30 m/s or faster");
    r.check(largestGap < kLargestJointGap, "a joint's two anchors came 3 cm or more apart");
    r.check(deepest < kDeepestPart, "a fighter's part went 5 cm or more into the floor or a wall");
}

} // namespace bk
