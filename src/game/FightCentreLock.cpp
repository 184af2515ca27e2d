/*
 * Each frame finds both fighters through the match's manager and moves the node to the midpoint of
 * their root bodies in x and z.
 */
#include "game/FightCentreLock.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "game/GameManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

const RigidBody* pelvisOf(const Handle<SceneObject>& fighter) {
    const SceneObject* f = fighter.get();
    const BK_Dependencies* d = f ? f->getComponent<BK_Dependencies>() : nullptr;
    return d ? d->player->rootPhysics.get() : nullptr;
}

} // namespace

void FightCentreLock::onFrame() {
    const GameManager* g = GameManager::GetInstance(engine());
    if (!g) return;
    const RigidBody* a = pelvisOf(g->playerGO);
    const RigidBody* b = pelvisOf(g->enemyGO);
    // With neither fighter present the node stays where it last was.
    if (!a && !b) return;
    // Bodies at x 2 and x 6 give x 4; a lone fighter gives its own position.
    const Vec3 mid = a && b ? 0.5f * (a->position() + b->position()) : (a ? a : b)->position();
    transform().setPosition({mid.x, transform().position().y, mid.z});
}

} // namespace bk
