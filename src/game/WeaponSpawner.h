#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Task.h"
#include "platform/scene/Transform.h"

namespace bk {

class GameManager;

// Drops a random weapon from above every 15 to 30 s for as long as the match
// lasts. The player's fighter may pick it up at once, the enemy only if it is
// still lying free two seconds later.
class WeaponSpawner : public Component {
public:
    // The middle of the drop zone (its x; drops fall from 10 m at z = 0).
    Handle<Transform> spawnPos;
    std::vector<Template> weaponList;
    // The two fighters' top objects; taken from the game manager when unset.
    Handle<SceneObject> player;
    Handle<SceneObject> enemy;

    void onStart() override;
    void DoSpawnWeapon();

    // The last weapon dropped (for tools and tests).
    SceneObject* lastWeapon() const { return weapon.get(); }
    int droppedIn() const { return drops; }

private:
    Task SpawnFirstWeapon();
    Task WaitForPlayer();
    void offerTo(const Handle<SceneObject>& fighter);

    Handle<GameManager> gameManager;
    Handle<SceneObject> weapon;
    int drops = 0;
};

} // namespace bk
