/*
 * Runs a chain of timed tasks: a wait ends in a drop, and the drop starts both the next wait and a
 * two-second check on behalf of the enemy. Offering a weapon means adding it to the list on a
 * fighter's weapons component.
 */
#include "game/WeaponSpawner.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void WeaponSpawner::onStart() {
    if (!gameManager) gameManager = Handle<GameManager>(GameManager::GetInstance(engine()));
    startTask(SpawnFirstWeapon());
}

Task WeaponSpawner::SpawnFirstWeapon() {
    co_await waitSeconds(engine().random.range(15, 30));
    DoSpawnWeapon();
}

// A fighter that is gone, or lacks either component, is passed over silently.
void WeaponSpawner::offerTo(const Handle<SceneObject>& fighter) {
    SceneObject* f = fighter.get();
    if (!f) return;
    if (auto* d = f->getComponent<BK_Dependencies>())
        if (BK_Weapons* w = d->weapons.get()) w->weapons.emplace_back(weapon);
}

void WeaponSpawner::DoSpawnWeapon() {
    // Returning here also ends the chain, since the next wait is started only at the bottom.
    if (weaponList.empty()) return;
    Random& rnd = engine().random;
    const Template& t = weaponList[std::size_t(rnd.range(0, int(weaponList.size()) - 1))];
    float x = (spawnPos ? spawnPos->position().x : 0) + rnd.range(-10.0f, 11.0f);
    // Loose weapons lie under the scene's weapon container and go back to it.
    CointainerManager* c = CointainerManager::GetInstance(engine());
    Transform* parent = c ? c->weaponContainer.get() : nullptr;
    weapon = &engine().instantiate(t, {x, 10, 0}, kIdentity, parent);
    ++drops;
    if (auto* a = weapon->getComponent<BK_WeaponAttributes>()) a->weaponContainer = parent;
    if (GameManager* g = gameManager.get()) {
        if (!player) player = g->playerGO;
        if (!enemy) enemy = g->enemyGO;
    }
    offerTo(player);
    startTask(WaitForPlayer());
    // Each call that gets this far schedules another drop, so an extra call from outside adds a
    // second chain beside the first.
    startTask(SpawnFirstWeapon());
}

Task WeaponSpawner::WaitForPlayer() {
    co_await waitSeconds(2);
    // Read after the wait, so a weapon destroyed meanwhile is not offered. The chain's own drops
    // are at least 15 s apart, so this is still the one just dropped.
    SceneObject* w = weapon.get();
    if (!w) co_return;
    auto* a = w->getComponent<BK_WeaponAttributes>();
    if (a && !a->weaponAssigned) offerTo(enemy);
}

} // namespace bk
