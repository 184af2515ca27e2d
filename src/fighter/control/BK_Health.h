#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Task.h"

namespace bk {

class BK_Dependencies;
class HealthBar;

// The fighter's hit points: shown on a health bar when there is one, locked
// for a moment after each loss so that one blow costs once, and at zero the
// fighter goes limp for good and the match is told who won.
class BK_Health : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // May go below 0; the bar shows 0.
    float playerHealth = 100;
    // Set from playerHealth whenever the bar is initialised; stays 0 without a bar.
    float maxHealh = 0;
    Handle<HealthBar> healthUI;

    void ReduceHealth(float dmg);
    void ReinitHp(float bonus);
    void CutHp(float div);
    // True at 10 % of the maximum or less; logs that threshold each call.
    bool CheckDismeberMode();
    Task WaitForDamageAgain();

    void onStart() override;
    void onAfterFrame() override;

    // For tools and tests: damage is being ignored, the result was asked for.
    bool locked() const { return canBeDamagedAgain; }
    bool resultRequested() const { return uiShown; }

private:
    void initialiseBar();

    // Despite the name, true means locked: damage is ignored while set.
    bool canBeDamagedAgain = false;
    bool uiShown = false;
};

} // namespace bk
