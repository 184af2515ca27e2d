/*
 * Keeps playerHealth and its bar in step, and checks after each frame whether the fighter has
 * died. A loss starts a task that lets damage through again after 0.3 s, while ReinitHp and CutHp
 * pass by that lock and, with a bar, make the new health the maximum for CheckDismeberMode.
 */
#include "fighter/control/BK_Health.h"

#include <charconv>
#include <string>
#include <string_view>

#include "fighter/FighterLinks.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/core/Log.h"
#include "platform/ui/HealthBar.h"

namespace bk {

void BK_Health::onStart() {
    initialiseBar();
}

void BK_Health::initialiseBar() {
    if (HealthBar* bar = healthUI.get()) {
        bar->initialise(playerHealth);
        maxHealh = playerHealth;
    }
}

void BK_Health::ReduceHealth(float dmg) {
    // A hit during the lock is dropped, not saved up for later.
    if (canBeDamagedAgain) return;
    canBeDamagedAgain = true;
    startTask(WaitForDamageAgain());
    playerHealth -= dmg;
    if (HealthBar* bar = healthUI.get()) bar->updateValue(playerHealth);
}

Task BK_Health::WaitForDamageAgain() {
    co_await waitSeconds(0.3);
    canBeDamagedAgain = false;
}

void BK_Health::ReinitHp(float bonus) {
    playerHealth += bonus;
    initialiseBar();
}

void BK_Health::CutHp(float div) {
    playerHealth /= div;
    initialiseBar();
}

bool BK_Health::CheckDismeberMode() {
    double threshold = 0.1 * static_cast<double>(maxHealh);
    // A plain number, as short as reads back the same.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, threshold).ptr;
    logDebug("health: " + std::string(text, static_cast<std::size_t>(end - text)));
    return static_cast<double>(playerHealth) <= threshold;
}

void BK_Health::onAfterFrame() {
    BK_State& state = *dependencies->state;
    if (playerHealth > 0 && state.isAlive) return;
    state.isAlive = false;
    state.RagdollMode();
    // RagdollMode is called again on each frame after death; only the win or lose screen is
    // limited to once.
    if (uiShown) return;
    uiShown = true;
    if (dependencies->inputs->simpleAI)
        FighterLinks::of(engine()).ShowWin();
    else
        FighterLinks::of(engine()).ShowLose();
}

} // namespace bk
