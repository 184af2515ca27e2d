/*
 * Fills the input flags and move direction of a fighter, for the player and for the computer
 * opponent. Each frame runs one of two steps, and both share the strike chooser and the weapon
 * check. Strikes and weapon pick-ups are timed chains: a key flag goes up, a delayed call lowers
 * it, and a latch keeps a second chain from starting meanwhile. The distance, target and direction
 * helpers feed the choices.
 */
#include "fighter/control/BK_Inputs.h"

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

void BK_Inputs::onStart() {
    // A draw of 30 or more starts the fighter willing to close in: 29 stands, 30 advances.
    // WaitForNextMove redraws with the same threshold.
    todoMove = engine().random.range(0, 99);
    moveFoward = todoMove >= 30;
}

// trackObject may sit anywhere in the other fighter's hierarchy, so the hub is looked up from its
// root. With opponentForm a knocked-out target no longer counts; the player's form still accepts
// it.
bool BK_Inputs::targetValid(bool opponentForm) const {
    const Transform* t = dependencies->controller->trackObject.get();
    if (!t) return false;
    const BK_Dependencies* other = t->root().object().getComponent<BK_Dependencies>();
    if (!other || !other->state) return false;
    return other->state->isAlive && (!opponentForm || !other->state->isKnockedOut);
}

float BK_Inputs::distanceToTarget() const {
    return dependencies->controller->distanceToTarget();
}

// Callers negate this to close in and use it as it is to back away.
Vec3 BK_Inputs::rootForwardFlat() const {
    return normalizedOrZero(flatten(dependencies->player->rootPhysics->transform().forward()));
}

void BK_Inputs::onFrame() {
    if (simpleAI)
        opponentStep();
    else
        playerStep();
}

void BK_Inputs::playerStep() {
    BK_Dependencies& deps = *dependencies;
    const BK_State& state = *deps.state;
    BK_Controller& c = *deps.controller;
    if (state.isAlive && !state.isKnockedOut && c.trackObject) {
        if (targetValid(false)) attackChooser();
        float d = distanceToTarget();
        if (!canMovePlayer && d > strikeDistance && d < c.headTrackDistance) {
            // Once per fighter: a first step toward the opponent.
            canMovePlayer = true;
            c.moveDir = -rootForwardFlat();
        }
        weaponCheck();
    }
    // Read outside the condition above, so the stick values stay current even when the fighter is
    // down or has no target.
    key_Inputs = {Joystick::Horizontal(engine(), "Movement"),
                  Joystick::Vertical(engine(), "Movement")};
}

void BK_Inputs::opponentStep() {
    BK_Dependencies& deps = *dependencies;
    const BK_State& state = *deps.state;
    BK_Controller& c = *deps.controller;
    if (!state.isAlive || state.isKnockedOut || !c.trackObject) return;
    // Without a valid target the opponent halts but still looks for a weapon.
    if (!targetValid(true)) {
        c.moveDir = Vec3(0);
        key_Inputs.y = 0;
        weaponCheck();
        return;
    }
    attackChooser();
    const BK_Weapons& w = *deps.weapons;
    float d = distanceToTarget();
    // Tested before moveFoward, so a gun holder retreats whatever the wander draw said: at 4 it
    // backs off, at 6 it may advance.
    if ((w.weaponAssignedLeft || w.weaponAssignedRight) && w.isGun && d < 5) {
        c.moveDir = rootForwardFlat(); // back away from a gun's target
        key_Inputs.y = -1;
    } else if (moveFoward && d > strikeDistance && d < c.headTrackDistance) {
        c.moveDir = -rootForwardFlat();
        key_Inputs.y = 1;
    } else {
        c.moveDir = Vec3(0);
        key_Inputs.y = 0;
    }
    DoRandomMove();
    weaponCheck();
}

void BK_Inputs::attackChooser() {
    const BK_Weapons& w = *dependencies->weapons;
    // A gun ignores strikeDistance and the strike latch. The mouse flag stays up until a later
    // strike below clears both.
    if (w.weaponAssignedLeft && w.isGun) {
        mouseLeft_input = true;
        return;
    }
    if (w.weaponAssignedRight && w.isGun) {
        mouseRight_input = true;
        return;
    }
    // One strike at a time: actionPerform stays set from here until actionCoolDown.
    if (actionPerform || !(distanceToTarget() < strikeDistance)) return;
    mouseLeft_input = false;
    mouseRight_input = false;
    actionPerform = true;
    Random& rnd = engine().random;
    int r = rnd.range(0, 99);
    actionTime = rnd.range(0.3f, 0.8f);
    // Shares of the draw: 0 to 30 left punch, 31 to 60 right punch, 61 to 75 left kick, 76 to 90
    // right kick, 91 to 99 both fists. A draw of 70 kicks left.
    if (r <= 30) {
        keyPunchLeft_Input = true;
        invoke(&BK_Inputs::PunchLeft, actionTime);
    } else if (r <= 60) {
        keyPunchRight_Input = true;
        invoke(&BK_Inputs::PunchRight, actionTime);
    } else if (r <= 75) {
        keyKickLeft_Input = true;
        invoke(&BK_Inputs::KickLeft, actionTime);
    } else if (r <= 90) {
        keyKickRight_Input = true;
        invoke(&BK_Inputs::KickRight, actionTime);
    } else {
        keyPunchRight_Input = true;
        keyPunchLeft_Input = true;
        invoke(&BK_Inputs::PunchBoth, actionTime);
    }
}

void BK_Inputs::weaponCheck() {
    BK_Weapons& w = *dependencies->weapons;
    // The flag is raised while a pick is pending, so calling this every frame queues only one.
    if (w.simpleAIWeaponCheck || w.weaponAssignedLeft || w.weaponAssignedRight) return;
    w.simpleAIWeaponCheck = true;
    invoke(&BK_Inputs::AttemptWeaponPick, engine().random.range(0.1f, 0.3f));
}

// actionTime serves twice, as the hold and then as the pause: with 0.5 the key is down for 0.5 s
// and the next strike can start about 1 s after the first began.
void BK_Inputs::PunchLeft() {
    keyPunchLeft_Input = false;
    invoke(&BK_Inputs::actionCoolDown, actionTime);
}

void BK_Inputs::PunchRight() {
    keyPunchRight_Input = false;
    invoke(&BK_Inputs::actionCoolDown, actionTime);
}

void BK_Inputs::PunchBoth() {
    keyPunchRight_Input = false;
    keyPunchLeft_Input = false;
    invoke(&BK_Inputs::actionCoolDown, actionTime);
}

void BK_Inputs::KickLeft() {
    keyKickLeft_Input = false;
    invoke(&BK_Inputs::actionCoolDown, actionTime);
}

void BK_Inputs::KickRight() {
    keyKickRight_Input = false;
    invoke(&BK_Inputs::actionCoolDown, actionTime);
}

void BK_Inputs::actionCoolDown() {
    actionPerform = false;
}

void BK_Inputs::AttemptWeaponPick() {
    BK_Weapons& w = *dependencies->weapons;
    float frame = engine().time.smoothDeltaTime();
    // weaponCheck queues this only with both hands empty, so from there the right hand gets its
    // turn only if the left was filled during the wait.
    if (!w.weaponAssignedLeft) {
        keyEquipLeft_Input = true;
        invoke(&BK_Inputs::EquipedLeft, frame);
    } else if (!w.weaponAssignedRight) {
        keyEquipRight_Input = true;
        invoke(&BK_Inputs::EquipedRight, frame);
    }
    // Lets weaponCheck queue another try if the hands are still empty.
    w.simpleAIWeaponCheck = false;
}

void BK_Inputs::EquipedLeft() {
    keyEquipLeft_Input = false;
}
void BK_Inputs::EquipedRight() {
    keyEquipRight_Input = false;
}

// Called every frame by opponentStep; the flag keeps a single wait running.
void BK_Inputs::DoRandomMove() {
    if (actionPerformMove) return;
    actionPerformMove = true;
    startTask(WaitForNextMove());
}

Task BK_Inputs::WaitForNextMove() {
    co_await waitSeconds(engine().random.range(2, 5));
    actionPerformMove = false;
    moveFoward = engine().random.range(0, 99) >= 30;
}

} // namespace bk
