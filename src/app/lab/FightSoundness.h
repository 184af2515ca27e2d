#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;
class Engine;
class LabReport;
class RigidBody;

// What keeps a fight believable, watched over every step of a run: how fast
// any fighter's pelvis went, how far apart the two anchors of any of its
// held joints came, and how deep any of its parts went into the level.
class FightSoundness {
public:
    // The most a sound fight shows: a pelvis's speed, m/s; the distance
    // between a held joint's two anchors, m; a part's depth in the level, m.
    static constexpr float kFastestRoot = 30;
    static constexpr float kLargestJointGap = 0.03f;
    static constexpr float kDeepestPart = 0.05f;

    FightSoundness();

    // Watches this fighter from now on; its parts get a contact probe.
    void watch(BK_Dependencies& f);
    // After every step.
    void step();

    float fastestRoot() const { return fastestRoot_; }
    // Body-substeps the physics' turn guard slowed in the fighters' world
    // since it was made (PhysicsWorld::guardedTurns).
    long guardedTurns() const;
    float largestJointGap() const { return largestGap_; }
    // The deepest overlap any contact of a fighter's part with a static
    // collider (the floor, a wall, a fixed prop) reported, m, and that
    // part's name. Contacts with the other fighter and with loose bodies do
    // not count.
    float deepestPart() const;
    const std::string& deepestPartName() const;

    // Prints fastest_root_mps, largest_joint_gap_m, deepest_part_m,
    // deepest_part and turn_guard_steps.
    void report(LabReport& r) const;
    // Fails the report where a figure reaches its most.
    void check(LabReport& r) const;
    // The same for figures gathered elsewhere (the worst over many matches).
    static void check(LabReport& r, float fastestRoot, float largestGap, float deepest);

    // The bodies a fighter strikes and is struck with: its twelve parts and
    // its two toe caps.
    static std::vector<RigidBody*> partsOf(const BK_Dependencies& f);

    // The deepest overlap so far; shared with the probes, which live as long
    // as the fighters' parts.
    struct Depth {
        float deepest = 0;
        std::string part = "none";
    };

private:
    std::shared_ptr<Depth> depth_;
    std::vector<Handle<BK_Dependencies>> fighters_;
    float fastestRoot_ = 0;
    float largestGap_ = 0;
    Engine* engine_ = nullptr;
};

} // namespace bk
