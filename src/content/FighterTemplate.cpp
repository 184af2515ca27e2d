#include "content/FighterTemplate.h"

#include <stdexcept>
#include <string>

#include "content/FighterArmory.h"
#include "content/FighterEffects.h"
#include "content/FighterRig.h"
#include "content/FighterSounds.h"
#include "content/FighterWounds.h"
#include "content/GameLayers.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_SlowMotion.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_GrabDetector.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_FootDust.h"
#include "fighter/weapons/BK_SeveredOutBound.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// A bare-hand punch's strength, the holders' attackForce. The punch is an
// impulse into an arm that holds to the body: a full wind-up (about 26 N·s)
// swings the fist at about 9 m/s, and whips the forearm round at up to
// 200 rad/s, about as much as its joints follow at eight substeps.
constexpr float kPunchForce = 0.3f;
// How far a fighter sees its target. Strikes shove fighters about; at the
// default 5 m a fighter thrown that far lost sight of the other for good.
constexpr float kHeadTrackDistance = 10;
// A kick's strength. It also sets the hop a grounded kick gives the root
// (a third of the ramp, as an impulse): at the default 20 a full kick threw
// an 80 kg fighter 2.5 m into the air, and out of the fight.
constexpr float kKickForce = 0.2f;
// The most torque a kick's wind-up drives give, N·m: several times what
// lifting the leg takes (about 60), short of lifting another fighter who
// walks into the raised knee. At 600 an opponent pushing on at its walking
// speed rode up the thigh and over, its pelvis 1.8 m above its stance.
constexpr float kKickWindUpTorque = 300;
// The upward help a grounded kick wind-up gets, × 100 N. The ground check
// reaches 1.8 m down, so the default 3000 N, far above the fighter's weight,
// kept lifting a winding-up fighter until it was nearly 2 m off the floor;
// 400 N carries about the raised leg's share.
constexpr float kSupportForce = 4;

// Contact speeds, m/s, from which a hit reacts, knocks out and severs (35,
// 150 and 350 by default, set for fists that fly out of their sockets at
// hundreds of m/s). A fist that stays on its arm meets a face at 6 to 9 m/s,
// a fighter walking into another at 5 or 6, and two blows meeting head-on
// add up to nearly 40, so the three are not kept in their old ratios:
// - a hit: above a walk's bump;
// - a knock-out: a clean fist to the face;
// - a cut: above two bare blows meeting.
constexpr float kReactSpeed = 5;
constexpr float kKnockOutSpeed = 7;
constexpr float kSeverSpeed = 45;

// The player's push (acceleration mode) settles where 10 T - v on the 10 kg
// root meets the root's horizontal drag and the feet's friction: these
// targets walk at about 5.5 m/s and run at about 10. The running target is
// also the cap on targets (maximumVelocity).
constexpr float kPlayerWalkTarget = 8.8f;
constexpr float kPlayerRunTarget = 12;
// The root's drag over the ground while standing (BK_Controller::standingDrag), 1/s.
constexpr float kPlayerStandingDrag = 6.5f;
// The root's drag while something else carries the fighter over the ground
// (BK_Controller::carriedDrag), 1/s: the feet dig in. The floor's friction
// alone let a 300 N·s shove slide a fighter 1.7 to 2 m on its recovery steps;
// with this it stops within about 0.9 m.
constexpr float kCarriedDrag = 60;
// How fast an opponent's push swings round to a new direction (3 by
// default): slower, and a fighter closing in circles its target for good.
constexpr float kTurnIn = 15;
// An opponent's walking target (velocity mode).
constexpr float kOpponentWalkTarget = 6.5f;

// The root drive's damper while a fighter gets up (500 by default): with the
// body held as one piece, a softer one swings it up off the floor. At 2500
// the pelvis still rose 0.75 m above its standing height, and with the
// stick held (a ramp three times as fast) the fighter left the floor and
// went limp again in the air; at 9000 it rises 0.2-0.3 m.
constexpr float kRecoveryDamper = 9000;

// Striking distance, root to the target's head (2 m by default, for fists
// that fly out of their sockets): an arm that stays on reaches a head from
// about 0.8 m away over the ground.
constexpr float kStrikeDistance = 1.15f;

// The follow camera: height over the root and pitch, and how far in front of
// the fight it stands beyond the fighters' distance apart (camZAxisModifier,
// 5 by default, which at the wide view slow motion keeps showed them small;
// at 2.2 fighters standing close cut off their own shins at the screen's
// foot).
constexpr float kCameraHeight = 1.8f;
constexpr float kCameraPitch = 10;
constexpr float kCameraStandOff = 3.0f;

// The feet's damper (1000 by default), N·m·s/rad.
constexpr float kFootDamper = 3000;

// How far the balance check point is left behind by the body's motion over
// the ground, in seconds of its speed. A fighter carried off at more than
// pushUpLeanDistance / this (1.2 m/s) is off balance and steps; about
// sqrt(height / g) of the centre of mass, shortened because each recovery
// step lifts a foot off the floor and the slide goes further: at 0.32 a
// 150 N·s shove from the front carried the fighter 0.97 m.
constexpr float kCheckPointLag = 0.25f;

// The shove a struck part gets, and the one a knock-out gives the head, N·s.
constexpr float kReactForce = 20;
constexpr float kKnockReactForce = 40;

void build(SceneObject& top, const FighterCatalog::Rig& rig, const FighterCatalog::Look& look,
           FighterTemplate::Role role) {
    Engine& engine = top.engine();
    FighterTemplate::defineLayers(engine);
    FighterTemplate::configureWorld(engine);
    const int layer = engine.layers.nameToLayer("Brawlkin");

    top.name = look.name;
    top.tag = "Player";
    top.layer = layer;

    // The order of these lines is the order of a fighter's physics step: the
    // engine runs fixed-step hooks in creation order, so each step goes
    // BK_State (ground check; limp or active) -> BK_Procedural (balance and
    // gait) -> BK_Controller (turn, push, jump, strikes, grab) -> the camera,
    // weapons, bounds check and the parts' own hooks -> the physics step ->
    // the parts' contact hooks (impacts, grabs). Each sees what those before
    // it wrote this step.
    auto& deps = top.addComponent<BK_Dependencies>();
    auto& player = top.addComponent<BK_Player>();
    auto& state = top.addComponent<BK_State>();
    auto& proc = top.addComponent<BK_Procedural>();
    auto& ctrl = top.addComponent<BK_Controller>();
    auto& inputs = top.addComponent<BK_Inputs>();
    auto& camera = top.addComponent<BK_Camera>();
    auto& health = top.addComponent<BK_Health>();
    auto& dismember = top.addComponent<BK_Dismemberment>();
    auto& weapons = top.addComponent<BK_Weapons>();
    auto& outOfBound = top.addComponent<BK_OutOfBounds>();
    auto& sound = top.addComponent<BK_Sound>();
    deps.inputs = &inputs;
    deps.playerCamera = &camera;
    deps.state = &state;
    deps.player = &player;
    deps.controller = &ctrl;
    deps.procedural = &proc;
    deps.health = &health;
    deps.dismember = &dismember;
    deps.weapons = &weapons;
    deps.outOfBound = &outOfBound;
    deps.sound = &sound;

    SceneObject& container = top.createChild(FighterTemplate::kContainer);
    container.layer = layer;
    RigidBody& containerBody = container.addComponent<RigidBody>();
    containerBody.setKinematic(true);
    containerBody.setUseGravity(false);
    player.playerContainer = &containerBody;

    const FighterRig::Parts rigParts = FighterRig::build(container, layer, rig, look, player);
    SceneObject& root = *rigParts.root;
    ctrl.leftShoe = rigParts.leftShoe;
    ctrl.rightShoe = rigParts.rightShoe;

    // Every part turns its contacts into reactions and damage.
    for (RigidBody* b : player.partBodies())
        b->object().addComponent<BK_ImpactDetect>().dependencies = &deps;
    // A shoe that strikes charges like the foot it belongs to.
    ctrl.leftShoe->object().addComponent<BK_ImpactDetect>().dependencies = &deps;
    ctrl.rightShoe->object().addComponent<BK_ImpactDetect>().dependencies = &deps;

    // Each hand strikes through its holder and takes hold through its detector:
    // of other fighters and of loose props, never of itself.
    const std::uint32_t grabbable = engine.layers.mask("Brawlkin", "Brawlkin (Other)", "Objects");
    auto hand = [&](RigidBody& h, Handle<BK_WeaponHolder>& holderLink,
                    Handle<BK_GrabDetector>& detectorLink) {
        SceneObject& o = h.object();
        o.addComponent<AudioSource>();
        auto& holder = o.addComponent<BK_WeaponHolder>();
        holder.dependencies = &deps;
        holderLink = &holder;
        auto& detector = o.addComponent<BK_GrabDetector>();
        detector.dependencies = &deps;
        detector.grabLayers = grabbable;
        detectorLink = &detector;
    };
    hand(*player.handLeftPhysics, weapons.equipLeft, ctrl.grabDetectLeft);
    hand(*player.handRightPhysics, weapons.equipRight, ctrl.grabDetectRight);

    // --- markers and the head tracker hang under the root, so "forward" in
    // the balance rule is the way the fighter faces.
    SceneObject& massMarker = root.createChild("Center_Mass");
    SceneObject& checkMarker = root.createChild("Center_Check");
    SceneObject& tracker = root.createChild("Head_Tracker");
    tracker.transform().setLocalPosition({0, rigParts.neckHeight - rigParts.pelvisHeight, 0});

    // Held as stiff as their springs, feet driven straight from a crouch
    // kick the body off the floor when a fighter gets up; at three times the
    // damping they push it up instead.
    player.footLeftDamper = player.footRightDamper = kFootDamper;
    state.dependencies = &deps;
    state.reactRequiredForce = kReactSpeed;
    state.impactRequiredKo = kKnockOutSpeed;
    dismember.dismemberRequiredForce = kSeverSpeed;
    state.reactForce = kReactForce;
    state.recoveryDamper = kRecoveryDamper;
    state.KnockReactForce = kKnockReactForce;
    state.groundLayer = FighterTemplate::groundMask(engine);
    // A sphere cast does not see ground it starts inside: the sphere must fit
    // between the pelvis's middle and the floor while the fighter lies there.
    state.groundCheckRadius = 0.06f;
    state.impactParticle = FighterEffects::impact();
    state.knockedOutParticle = FighterEffects::knockOut();
    state.koStarsParticle = FighterEffects::stars();

    proc.dependencies = &deps;
    proc.enableStepPrediction = true;
    proc.centerMassPoint = &massMarker.transform();
    proc.centerCheckPoint = &checkMarker.transform();
    proc.levelCheckPoint = true;
    proc.checkPointLag = kCheckPointLag;

    ctrl.dependencies = &deps;
    ctrl.kickForce = kKickForce;
    ctrl.punchForce = kPunchForce;
    ctrl.headTrackDistance = kHeadTrackDistance;
    ctrl.supportForce = kSupportForce;
    ctrl.carriedDrag = kCarriedDrag;
    ctrl.kickWindUpTorque = kKickWindUpTorque;
    ctrl.headTracker = &tracker.transform();
    ctrl.hitEffect = FighterEffects::hit();
    inputs.dependencies = &deps;
    inputs.strikeDistance = kStrikeDistance;
    // Velocity mode sets the root's speed each step, and the rest of the body,
    // dragging its feet, holds it back: this target walks at about 5.5 m/s.
    ctrl.moveVelocity = kOpponentWalkTarget;
    if (role == FighterTemplate::Role::Player) {
        // Acceleration mode: the push is a = 10 T - v on the root, which
        // alone carries on gaining speed for seconds while the feet's friction
        // sets where it stops. A drag on the root while it stands makes the
        // resistance grow with speed, so the walk settles within a second, and
        // at a speed that hardly depends on the friction.
        ctrl.velocityMode = false;
        ctrl.moveVelocity = kPlayerWalkTarget;
        ctrl.runVelocity = ctrl.maximumVelocity = kPlayerRunTarget;
        ctrl.standingDrag = kPlayerStandingDrag;
        camera.offset = -10;
        camera.camZAxisModifier = kCameraStandOff;
    } else {
        ctrl.accelerationSmoothness = kTurnIn;
    }

    // The camera follows the root with its own easing; the stabiliser marker
    // (a filtered copy of the root's position) is there for effects to use.
    SceneObject& stabilizer = top.createChild("Camera_Stabilizer");
    stabilizer.transform().setLocalPosition({0, rigParts.pelvisHeight, 0});
    camera.dependencies = &deps;
    camera.stabilizer = &stabilizer.transform();
    camera.stabilizeTarget = &root.transform();
    camera.followPoint = &root.transform();

    FighterArmory::equip(top);
    FighterSounds::equip(sound);
    sound.dependencies = &deps;
    health.dependencies = &deps;
    dismember.dependencies = &deps;

    // Cut pieces that fall out of the world are hidden; feet kick up dust.
    const auto parts = player.partBodies();
    for (std::size_t i = 1; i < parts.size(); ++i)
        parts[i]->object().addComponent<BK_SeveredOutBound>().dependencies = &deps;
    for (RigidBody* foot : {player.footLeftPhysics.get(), player.footRightPhysics.get()}) {
        auto& dust = foot->object().addComponent<BK_FootDust>();
        dust.dependencies = &deps;
        dust.dustParticle = FighterEffects::footDust();
    }
    FighterWounds::add(top, look.build);

    // Only the player's fighter works the game's clock.
    auto& slow = top.addComponent<BK_SlowMotion>();
    slow.dependencies = &deps;
    slow.noInputMotion = rig.noInputMotion;
    slow.setEnabled(role == FighterTemplate::Role::Player);
}

} // namespace

void FighterTemplate::configureWorld(Engine& engine) {
    PhysicsWorld& world = PhysicsWorld::of(engine);
    world.setExactJointTrees(true);
    world.setSubsteps(8);
    world.setSolverIterations(10);
    world.setSeparatesWithoutSpeed(true);
}

void FighterTemplate::defineLayers(Engine& engine) {
    defineGameLayers(engine);
}

std::uint32_t FighterTemplate::groundMask(Engine& engine) {
    defineLayers(engine);
    return engine.layers.mask("Default", "Ground", "Objects");
}

Template FighterTemplate::make(const FighterCatalog::Rig& rig, const FighterCatalog::Look& look,
                               Role role) {
    return [rig, look, role](SceneObject& top) { build(top, rig, look, role); };
}

Template FighterTemplate::make(std::string_view name, Role role) {
    const FighterCatalog& c = FighterCatalog::assets();
    const FighterCatalog::Look* look = name.empty() ? &c.fighters.front() : c.find(name);
    if (!look)
        throw std::runtime_error("no fighter named \"" + std::string(name) +
                                 "\" in assets/fighters.json");
    return make(c.rig, *look, role);
}

void FighterTemplate::placeFollowCamera(Camera& camera, float x) {
    camera.transform().setPositionAndRotation({x, kCameraHeight, 9}, euler(kCameraPitch, 180, 0));
    camera.fieldOfView = BK_SlowMotion::kNormalFov;
}

} // namespace bk
