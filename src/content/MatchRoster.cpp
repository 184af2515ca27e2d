/*
 * Turns catalog entries into fighter templates, working in two stages. While the lists are built,
 * each entry's look is resolved, a bar and reset point are picked by role, and both are stored in
 * a callable; no fighter exists yet. When a template is later called on a scene object, the base
 * fighter template runs first, because mass scaling, fall handling, stats and the shadow look up
 * components they expect to find there. Scene parts are held as handles and resolved only at that
 * point.
 */
#include "content/MatchRoster.h"

#include "content/FighterEffects.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "game/CharacterStatsManager.h"
#include "game/CointainerManager.h"
#include "game/FakeShadowLock.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/HealthBar.h"

namespace bk {

namespace {

// Heavier parts on the same springs would sag and swing slower; scaling the
// drives and the strike forces with the masses keeps every motion the same
// while the fighter takes and gives heavier blows.
void scaleMass(SceneObject& top, float k) {
    std::vector<RigidBody*> bodies;
    top.getComponentsInChildren(bodies, true);
    // Kinematic bodies are skipped: forces do not move them, so their mass has no drive to stay in
    // step with.
    for (RigidBody* b : bodies)
        if (!b->isKinematic()) b->setMass(b->mass() * k);
    BK_Player& p = *top.getComponent<BK_Player>();
    // Each value is multiplied in place, so a second run on the same fighter would apply k twice.
    // With k = 2, a mass of 3 on a spring of 100 becomes 6 on 200, and the ratio that sets the
    // motion stays 100 / 3. A drive left out of this list would keep its old strength against the
    // heavier parts.
    for (float* f : {&p.rootSpring,      &p.rootDamper,      &p.bodyLowerSpring, &p.bodyLowerDamper,
                     &p.bodyUpperSpring, &p.bodyUpperDamper, &p.headSpring,      &p.headDamper,
                     &p.armLeftSpring,   &p.armLeftDamper,   &p.armRightSpring,  &p.armRightDamper,
                     &p.handLeftSpring,  &p.handLeftDamper,  &p.handRightSpring, &p.handRightDamper,
                     &p.legLeftSpring,   &p.legLeftDamper,   &p.legRightSpring,  &p.legRightDamper,
                     &p.footLeftSpring,  &p.footLeftDamper,  &p.footRightSpring, &p.footRightDamper,
                     &p.armsPoseSpring,  &p.armsPoseDamper,  &p.armsRelaxSpring, &p.armsRelaxDamper,
                     &p.bodyPoseSpring,  &p.bodyPoseDamper,  &p.grabSpring,      &p.grabDamper,
                     &p.ragdollSpring,   &p.ragdollDamper})
        *f *= k;
    BK_Controller& c = *top.getComponent<BK_Controller>();
    c.punchForce *= k;
    c.supportForce *= k;
}

// A soft dark disc on the floor under the pelvis; it keeps its height when
// the fighter jumps or falls, which is how it reads as a shadow.
void addFakeShadow(SceneObject& top, const FighterCatalog::Look& look) {
    BK_Player& p = *top.getComponent<BK_Player>();
    SceneObject& shadow = top.createChild("Fake_Shadow");
    Material m;
    m.color = {0.0f, 0.0f, 0.0f, 0.28f};
    m.specular = 0;
    m.unlit = true;
    // The disc grows with the look's build: 1.5 gives 0.32 * 1.5 = 0.48.
    auto& mr = shadow.addComponent<MeshRenderer>(
        Mesh::cylinder(top.engine(), 0.32f * look.build, 0.004f), m);
    mr.castShadows = false;
    mr.receiveShadows = false;
    shadow.addComponent<FakeShadowLock>().lock(&p.rootPhysics->transform(), {0, 0.01f, 0});
}

// A fall off the stage puts the fighter back on its side's reset point, which
// the level moved over its own spawn.
void catchFalls(BK_Dependencies& d, const Handle<Transform>& reset,
                const MatchRoster::SceneLinks& scene) {
    BK_OutOfBounds& o = *d.outOfBound;
    o.dependencies = &d;
    o.resetPoint = reset;
    // The height is copied once, when the fighter is made, so the node must already stand at the
    // chosen level's height; moving it later does not reach this fighter. Without the node the
    // component keeps its own default.
    if (const Transform* k = scene.fallHeight.get()) o.outOfBoundsHeight = k->position().y;
    CointainerManager* c = scene.containers.get();
    // Without a container holder the fighter still has its reset point and height, but no particle
    // or sound is set up here.
    if (!c) return;
    o.particleContainer = c->particleContainer;
    // The effect is tied to this side's reset point, not to the holder's shared particle point.
    o.particlePoint = reset;
    o.resetParticle = FighterEffects::knockOut();
    o.resetAudioSource = c->resetAudio.cast<AudioSource>();
}

std::vector<Template> listOf(const FighterCatalog& c, const std::vector<FighterCatalog::Entry>& l,
                             FighterTemplate::Role role, const MatchRoster::SceneLinks& scene) {
    // Any role other than Player takes the enemy's bar and reset point.
    bool player = role == FighterTemplate::Role::Player;
    std::vector<Template> out;
    for (const FighterCatalog::Entry& e : l)
        out.push_back(MatchRoster::make(c, e, role, player ? scene.playerBar : scene.enemyBar,
                                        player ? scene.playerReset : scene.enemyReset, scene));
    return out;
}

} // namespace

Template MatchRoster::make(const FighterCatalog& catalog, const FighterCatalog::Entry& entry,
                           FighterTemplate::Role role, Handle<HealthBar> bar,
                           Handle<Transform> reset, const SceneLinks& scene) {
    // The entry must name a look in the catalog, because the result is dereferenced without a
    // fallback.
    const FighterCatalog::Look& look = *catalog.find(entry.fighter);
    Template base = FighterTemplate::make(catalog.rig, look, role);
    // The look and stats are captured by value, so the template does not depend on the catalog
    // entry staying alive.
    return [base, look, stats = entry.stats, bar, reset, scene](SceneObject& top) {
        base(top);
        if (look.mass != 1.0f) scaleMass(top, look.mass);
        auto* deps = top.getComponent<BK_Dependencies>();
        deps->health->healthUI = bar;
        catchFalls(*deps, reset, scene);
        auto& csm = top.addComponent<CharacterStatsManager>();
        csm.characterStats = stats;
        csm.dependencies = deps;
        csm.hpColor = bar;
        addFakeShadow(top, look);
    };
}

// All three enemy lists use the Opponent role, so normal enemies, enemies and bosses share one bar
// and one reset point.
MatchRoster::Lists MatchRoster::lists(const FighterCatalog& c, const SceneLinks& scene) {
    using Role = FighterTemplate::Role;
    Lists l;
    l.playerList = listOf(c, c.match.playerList, Role::Player, scene);
    l.enemyListNormal = listOf(c, c.match.enemyListNormal, Role::Opponent, scene);
    l.enemyList = listOf(c, c.match.enemyList, Role::Opponent, scene);
    l.bossList = listOf(c, c.match.bossList, Role::Opponent, scene);
    return l;
}

} // namespace bk
