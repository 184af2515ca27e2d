#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace bk {

class BK_Dependencies;
class BK_WeaponAttributes;
class LabReport;

// Watches the weapons fighters hold, over every step of a run: which were
// picked up, used (swung, fired, or a hit that counted) and dropped, how far a held
// weapon's joint ever let it drift from the hand (before any stretch bound
// put it back, and how often one had to), and how deep any weapon went into
// a fighter or the level.
class WeaponWatch {
public:
    // The most a held weapon may drift from its hand and sink into things, m.
    static constexpr float kLargestDrift = 0.03f;
    static constexpr float kDeepest = 0.05f;

    WeaponWatch();

    void watch(BK_Dependencies& f);
    // Also probes a loose weapon for depth, before anyone holds it.
    void watchLoose(SceneObject& weapon);
    // A weapon the match dropped in (the spawner's), counted apart from the
    // ones the fighters started with.
    void watchDroppedIn(SceneObject& weapon);
    // After every step.
    void step();

    int picked() const { return int(seen_.size()); }
    int used() const;
    int dropped() const;
    // Of the weapons dropped in: how many a fighter picked up, and used.
    int pickedDroppedIn() const;
    int usedDroppedIn() const;
    float largestDrift() const { return largestDrift_; }
    // Steps in which the stretch bound, not the solver, held a weapon in its hand.
    long guardSteps() const { return guardSteps_; }
    float deepest() const { return depth_->deepest; }
    float fastestContact() const { return depth_->fastestContact; }

    // Prints weapons_picked, weapons_used, weapons_dropped,
    // largest_weapon_drift_m, weapon_guard_steps, deepest_weapon_m,
    // deepest_weapon_in and fastest_weapon_contact_mps.
    void report(LabReport& r) const;
    // Fails the report where a figure reaches its most.
    void check(LabReport& r) const;

    struct Depth {
        float deepest = 0;
        std::string what = "none";
        // The fastest a contact with another fighter began, m/s.
        float fastestContact = 0;
    };

private:
    struct Seen {
        Handle<SceneObject> weapon;
        float hitCount = 0;
        bool used = false;
        bool dropped = false;
        bool droppedIn = false;
        // Steps its hand joint's stretch bound acted, so far.
        long guardSteps = 0;
    };
    void probe(SceneObject& weapon);

    std::shared_ptr<Depth> depth_;
    std::vector<Handle<BK_Dependencies>> fighters_;
    std::vector<Seen> seen_;
    std::vector<Handle<SceneObject>> probed_;
    // Dropped in and not yet picked up.
    std::vector<Handle<SceneObject>> droppedIn_;
    float largestDrift_ = 0;
    long guardSteps_ = 0;
};

} // namespace bk
