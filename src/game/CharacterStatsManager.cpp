/*
 * Turns a fighter's template values into the ones it fights with. Creation tags a fighter whose
 * template is already an enemy; the match may raise the flag after that, so the start step applies
 * the enemy set-up in full before it draws a stat set. Damage and hit points then grow by the
 * saved level and the set's bonuses, and an enemy's are eased by stage. The frame step equips
 * once, on the first grounded frame, and the start step has put any starter weapon on the
 * fighter's list for it.
 */
#include "game/CharacterStatsManager.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "game/SaveManager.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/HealthBar.h"

namespace bk {

namespace {

constexpr const char* kEnemyTag = "Enemy";
constexpr const char* kEnemyLayer = "Brawlkin (Other)";
constexpr const char* kEnemyBarColor = "FF0016";

// Two characters read as one hexadecimal number, blanks around it allowed.
float hexPair(std::string_view text, std::string_view pair) {
    std::size_t b = 0, e = pair.size();
    while (b < e && std::isspace(static_cast<unsigned char>(pair[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(pair[e - 1]))) --e;
    if (b == e)
        throw std::invalid_argument("\"" + std::string(text) + "\" has a blank colour component");
    int v = 0;
    for (std::size_t i = b; i < e; ++i) {
        char c = pair[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0)
            throw std::invalid_argument("\"" + std::string(text) + "\": \"" + std::string(pair) +
                                        "\" is not a hexadecimal number");
        // Moves the digits read so far up one place: "16" goes 1, then 1 * 16 + 6 = 22, and comes
        // back as 22 / 255, about 0.086.
        v = v * 16 + d;
    }
    return float(v) / 255.0f;
}

} // namespace

Vec4 CharacterStatsManager::FromHex(std::string_view text) {
    if (text.size() < 6) throw std::invalid_argument("Needs a string with a length of at least 6");
    Vec4 c;
    c.r = hexPair(text, text.substr(0, 2));
    c.g = hexPair(text, text.substr(2, 2));
    c.b = hexPair(text, text.substr(4, 2));
    // Alpha is read only when both its digits are there; with seven characters the last one is
    // ignored and the colour is opaque.
    c.a = text.size() > 7 ? hexPair(text, text.substr(6, 2)) : 1.0f;
    return c;
}

void CharacterStatsManager::tagAsEnemy() {
    object().tag = kEnemyTag;
    // With a negative index the object keeps the layer it has.
    if (int layer = engine().layers.nameToLayer(kEnemyLayer); layer >= 0) object().layer = layer;
    dependencies->player->rootPhysics->object().tag = kEnemyTag;
}

void CharacterStatsManager::onCreate() {
    // Only a template that is an enemy already is affected here; the match
    // flags its enemy after this step.
    if (isEnemy) tagAsEnemy();
}

void CharacterStatsManager::ApplyEnemy() {
    if (!isEnemy) return;
    tagAsEnemy();
    BK_Dependencies& d = *dependencies;
    d.inputs->simpleAI = true;
    d.playerCamera->setEnabled(false);
    d.outOfBound->cameraFollowsThisPlayer = false;
    d.outOfBound->instantCameraUpdate = false;
    if (HealthBar* bar = hpColor.get()) bar->fillColor = FromHex(kEnemyBarColor);
}

void CharacterStatsManager::onStart() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    ApplyEnemy();
    // A template without a stat set has nothing to apply; the catalogue
    // refuses one, so this only guards hand-made fighters.
    if (characterStats.empty()) return;
    choosenStats = engine().random.range(0, int(characterStats.size()) - 1);
    const CharacterStats& s = characterStats[std::size_t(choosenStats)];

    SaveManager& save = *saveManager;
    float level = isEnemy ? save.GetEnemyLevel() : save.GetPlayerLevel();
    float f = level / 100.0f;

    BK_Dependencies& d = *dependencies;
    BK_Controller& ctrl = *d.controller;
    BK_Health& health = *d.health;
    // The template's values are copied before anything is raised, so each share below is taken
    // from them and not from a sum already raised.
    const float hp = health.playerHealth;
    const float dh = ctrl.headDamage, db = ctrl.bodyDamage, dl = ctrl.limbDamage;

    if (s.starterWeapon) {
        SceneObject& w = engine().instantiate(s.starterWeapon, {0, 50, 0}, kIdentity);
        if (auto* a = w.getComponent<BK_WeaponAttributes>()) {
            // The weapon gains a share of the fighter's damage, not of its own: weapon 20, fighter
            // 10, level 50 and bonus 3 give 20 + 5 + 3 = 28.
            a->headHitDamage += f * dh + s.bonusDmg;
            a->bodyHitDamage += f * db + s.bonusDmg;
            a->limbHitDamage += f * dl + s.bonusDmg;
            a->weaponContainer = d.weapons->weaponContainer;
        }
        d.weapons->weapons.emplace_back(&w);
    }
    ctrl.headDamage += f * dh + s.bonusDmg;
    ctrl.bodyDamage += f * db + s.bonusDmg;
    ctrl.limbDamage += f * dl + s.bonusDmg;
    // Only the increase is passed, without the base: 100 hit points at level 20 with a bonus of 5
    // pass 25.
    health.ReinitHp(f * hp + s.bonusHp);

    if (!isEnemy) return;
    // The first stages go easy on the player: enemies hit softer, and bosses
    // come with fewer hit points than their templates give them.
    float stage = save.GetStage();
    if (stage > 75) return;
    // Applied after level and bonus, so both are eased too: a damage of 30 becomes 15 up to stage
    // 25, and 20 from there to stage 75.
    auto ease = [stage](float& damage) { damage = stage <= 25 ? damage * 0.5f : damage / 1.5f; };
    ease(ctrl.headDamage);
    ease(ctrl.bodyDamage);
    ease(ctrl.limbDamage);
    if (isBossStage(stage)) health.CutHp(stage <= 25 ? 2.0f : stage <= 50 ? 1.5f : 1.3f);
}

void CharacterStatsManager::onFrame() {
    if (isEquiped || !dependencies->state->isGrounded) return;
    dependencies->weapons->EquipWeaponNow();
    isEquiped = true;
}

} // namespace bk
