/*
 * Gathers figures on the weapons that watched fighters hold. A step looks first at the weapons
 * already seen, to mark spent hits and drops, then at both hands of the fighters, where a weapon
 * met for the first time gets a record and a contact probe. The probes write into one depth record
 * shared with the watch as contacts happen; the rest is polled. A dropped-in weapon has to be
 * registered before the step that first finds it in a hand, or it counts as a starting weapon.
 * Counts, report and checks read what has piled up so far.
 */
#include "app/lab/WeaponWatch.h"

#include <algorithm>

#include "app/lab/LabReport.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/weapons/BK_SeveredOutBound.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"

namespace bk {

namespace {

// Remembers how far the weapon's contacts overlapped the level or a fighter
// other than the one holding it.
class WeaponDepthProbe : public Component {
public:
    // Shared with the watch and its other probes, so one maximum covers all weapons and outlives
    // whichever goes first. It must be set as soon as the probe is added, since note() uses it
    // without a test.
    std::shared_ptr<WeaponWatch::Depth> depth;

    void onContactBegin(const Collision& c) override { note(c, true); }
    void onContactStay(const Collision& c) override { note(c, false); }

private:
    void note(const Collision& c, bool begins) {
        const SceneObject* other = c.object.get();
        if (!other) return;
        // No rigid body on the other side means level. A thing with a body that is no fighter's
        // part is ignored below.
        const bool level = !c.body;
        // A fighter's part, still on or just cut off by this very contact
        // (a cut moves it out of its fighter, and takes its impact detector,
        // before this probe hears of the contact).
        const bool part =
            other->getComponent<BK_ImpactDetect>() || other->getComponent<BK_SeveredOutBound>();
        const bool fighter = part && &other->transform().root() != &transform().root();
        if (!level && !fighter) return;
        // Speed is taken as a contact begins, depth on later steps too, since an overlap can grow
        // after the first touch.
        if (fighter && begins)
            depth->fastestContact =
                std::max(depth->fastestContact, glm::length(c.relativeVelocity));
        // Separation is negative where shapes overlap: -0.02 is a depth of 0.02 m. The depth
        // starts at 0, so a contact without overlap changes neither it nor the name.
        for (const ContactPoint& p : c.contacts)
            if (-p.separation > depth->deepest) {
                depth->deepest = -p.separation;
                depth->what = other->name;
            }
    }
};

} // namespace

WeaponWatch::WeaponWatch() : depth_(std::make_shared<Depth>()) {}

void WeaponWatch::watch(BK_Dependencies& f) {
    fighters_.emplace_back(&f);
}

void WeaponWatch::watchLoose(SceneObject& weapon) {
    probe(weapon);
}

void WeaponWatch::probe(SceneObject& weapon) {
    // A weapon watched while loose comes here again when it is picked up; a second probe on it
    // would only hear the same contacts twice.
    for (const Handle<SceneObject>& p : probed_)
        if (p.get() == &weapon) return;
    probed_.emplace_back(&weapon);
    weapon.addComponent<WeaponDepthProbe>().depth = depth_;
}

void WeaponWatch::watchDroppedIn(SceneObject& weapon) {
    droppedIn_.emplace_back(&weapon);
}

void WeaponWatch::step() {
    std::erase_if(droppedIn_, [](const Handle<SceneObject>& w) { return !w; });
    // The stored hit count stays the one at pickup: picked up with 5, a weapon is used once it
    // reads 4. Both marks stick, so one dropped and picked up again keeps its single record and
    // still counts as dropped.
    for (Seen& s : seen_) {
        SceneObject* w = s.weapon.get();
        auto* a = w ? w->getComponent<BK_WeaponAttributes>() : nullptr;
        if (a && a->hitCount < s.hitCount) s.used = true;
        // A weapon that no longer exists counts as dropped too.
        if (!w || !a || !a->weaponAssigned || !a->enabled()) s.dropped = true;
    }
    for (const Handle<BK_Dependencies>& h : fighters_) {
        const BK_Dependencies* f = h.get();
        if (!f) continue;
        const BK_Weapons& ws = *f->weapons;
        for (bool right : {false, true}) {
            BK_WeaponAttributes* a = ws.heldWeapon(right);
            if (!a || !a->weaponAssigned) continue;
            SceneObject& w = a->object();
            auto it = std::find_if(seen_.begin(), seen_.end(),
                                   [&w](const Seen& s) { return s.weapon.get() == &w; });
            if (it == seen_.end()) {
                auto in =
                    std::find_if(droppedIn_.begin(), droppedIn_.end(),
                                 [&w](const Handle<SceneObject>& d) { return d.get() == &w; });
                const bool droppedIn = in != droppedIn_.end();
                // Its record carries the mark from here on, so the waiting list holds just the
                // weapons not yet picked up.
                if (droppedIn) droppedIn_.erase(in);
                seen_.push_back({&w, a->hitCount, false, false, droppedIn, 0});
                probe(w);
                // Adding a record can move the vector's storage, so the iterator is taken afresh.
                it = seen_.end() - 1;
            }
            // Used: swung (its striking colliders out), fired, or a hit counted.
            if (ws.shotLocked(right)) it->used = true;
            for (const Handle<Collider>& c : a->activeCollider)
                if (c && c->enabled()) it->used = true;
            const ConfigurableJoint* j = (right ? ws.weaponRightJoint : ws.weaponLeftJoint).get();
            if (auto anchors = j ? j->worldAnchors() : std::nullopt) {
                float g = glm::distance(anchors->onBody, anchors->onConnected);
                // Put back by the bound, it drifted as far as it was found.
                const Joint::StretchGuard guard = j->stretchGuarded();
                // The joint's figure is a running total, so only the growth is added: 3 at the
                // last look and 5 now adds 2.
                guardSteps_ += guard.steps - it->guardSteps;
                it->guardSteps = guard.steps;
                largestDrift_ = std::max({largestDrift_, g, guard.farthest});
            }
        }
    }
}

int WeaponWatch::used() const {
    return int(std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) { return s.used; }));
}

int WeaponWatch::dropped() const {
    return int(std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) { return s.dropped; }));
}

int WeaponWatch::pickedDroppedIn() const {
    return int(
        std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) { return s.droppedIn; }));
}

int WeaponWatch::usedDroppedIn() const {
    return int(std::count_if(seen_.begin(), seen_.end(),
                             [](const Seen& s) { return s.droppedIn && s.used; }));
}

void WeaponWatch::report(LabReport& r) const {
    r.count("weapons_picked", picked());
    r.count("weapons_used", used());
    r.count("weapons_dropped", dropped());
    r.value("largest_weapon_drift_m", largestDrift_, 4);
    r.count("weapon_guard_steps", guardSteps_);
    r.value("deepest_weapon_m", depth_->deepest, 4);
    r.text("deepest_weapon_in", depth_->what);
    r.value("fastest_weapon_contact_mps", depth_->fastestContact, 1);
}

void WeaponWatch::check(LabReport& r) const {
    // The limits themselves pass: a drift of exactly 0.03 m is accepted, anything above it fails.
    r.check(largestDrift_ <= kLargestDrift, "a held weapon drifted from its hand");
    r.check(guardSteps_ == 0, "the stretch bound, not the joint, held a weapon in its hand");
    r.check(depth_->deepest <= kDeepest, "a weapon sank into a fighter or the level");
}

} // namespace bk
