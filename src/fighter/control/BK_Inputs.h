#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Task.h"

namespace bk {

class BK_Dependencies;

// Where a fighter's intentions come from. The player's fighter moves with the
// on-screen stick "Movement" and strikes by itself when the opponent is in
// reach; an opponent (simpleAI) also decides whether to close in, stand or back away.
class BK_Inputs : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    bool simpleAI = false;
    Vec2 mouse_Inputs{0};
    Vec2 key_Inputs{0}; // x sideways, y forward, each -1..1
    bool mouseLeft_input = false;
    bool mouseRight_input = false;
    bool keyLeft_Input = false;
    bool keyRight_Input = false;
    bool keyForward_Input = false;
    bool keyBackward_Input = false;
    bool keyJump_Input = false;
    bool keyRun_Input = false;
    bool keyLook_Input = false;
    bool keyKneel_Input = false;
    bool keyPunchRight_Input = false;
    bool keyPunchLeft_Input = false;
    bool keyKickRight_Input = false;
    bool keyKickLeft_Input = false;
    bool keyEquipLeft_Input = false;
    bool keyEquipRight_Input = false;
    bool velocityModeChange_Input = false;
    bool restart_Input = false;
    bool exit_Input = false;
    bool slowMotion_Input = false;
    // Closer than this to the target (root to the target's head, m), strikes
    // are thrown and an opponent stops closing in.
    float strikeDistance = 2;

    void PunchLeft();
    void PunchRight();
    void PunchBoth();
    void KickLeft();
    void KickRight();
    void actionCoolDown();
    void AttemptWeaponPick();
    void EquipedLeft();
    void EquipedRight();
    void DoRandomMove();
    Task WaitForNextMove();

    void onStart() override;
    void onFrame() override;

    // For tests and the lab: the strike cycle and the wander intent. Setting
    // the intent lasts until the next wander draw (every 2 to 5 s).
    bool strikeInProgress() const { return actionPerform; }
    bool wantsToCloseIn() const { return moveFoward; }
    void setWantsToCloseIn(bool on) { moveFoward = on; }

private:
    void playerStep();
    void opponentStep();
    void attackChooser();
    void weaponCheck();
    // The target's fighter is alive (and, for an opponent, not knocked out).
    bool targetValid(bool opponentForm) const;
    float distanceToTarget() const;
    Vec3 rootForwardFlat() const;

    float actionTime = 0;
    bool actionPerform = false;
    bool actionPerformMove = false;
    bool canMovePlayer = false;
    bool moveFoward = false;
    int todoMove = 0;
};

} // namespace bk
