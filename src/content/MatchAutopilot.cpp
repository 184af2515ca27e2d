/*
 * Searches each frame until the match manager and both fighters exist, then attaches one Autopilot
 * to this object, steering the player's fighter toward the enemy.
 */
#include "content/MatchAutopilot.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "game/Autopilot.h"
#include "game/GameManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void MatchAutopilot::onFrame() {
    if (linked_) return;
    // Found, not made: a scene without a match has nothing to play.
    GameManager* gm = engine().findComponent<GameManager>();
    if (!gm || !gm->playerGO || !gm->enemyGO) return;
    auto* player = gm->playerGO->getComponent<BK_Dependencies>();
    auto* enemy = gm->enemyGO->getComponent<BK_Dependencies>();
    if (!player || !enemy) return;
    Autopilot& a = object().addComponent<Autopilot>();
    a.fighter = player;
    a.target = &enemy->player->rootPhysics->transform();
    // Set only after everything was found, so an early return retries next frame and a second
    // Autopilot is not added.
    linked_ = true;
}

} // namespace bk
