#include "content/FighterTemplate.h"

#include <stdexcept>
#include <string>

#include "content/FighterArmory.h"
#include "content/FighterEffects.h"
#include "content/FighterSounds.h"
#include "content/FighterWounds.h"
#include "content/GameLayers.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_ContainerFollow.h"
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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Mass of the toe cap a kick throws, kg (see the shoes below).
constexpr float kShoeMass = 1.2f;
// A bare-hand punch's strength, the holders' attackForce. The punch is an
// impulse into an arm that holds to the body: a full wind-up (about 26 N·s)
// swings the fist at about 9 m/s, and whips the forearm round at up to
// 300 rad/s, about as much as its joints follow at twelve substeps.
constexpr float kPunchForce = 0.3f;
// The toe cap stays on its foot.
constexpr float kShoeStretch = 0.05f;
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
// How fast an opponent's push swings round to a new direction (3 by
// default): slower, and a fighter closing in circles its target for good.
constexpr float kTurnIn = 15;
// An opponent's walking target (velocity mode).
constexpr float kOpponentWalkTarget = 6.5f;

// The root drive's damper while a fighter gets up (500 by default): with the
// body held as one piece, a softer one swings it up off the floor.
constexpr float kRecoveryDamper = 2500;

// Striking distance, root to the target's head (2 m by default, for fists
// that fly out of their sockets): an arm that stays on reaches a head from
// about 0.8 m away over the ground.
constexpr float kStrikeDistance = 1.15f;

// The follow camera: height over the root and pitch, and how far in front of
// the fight it stands beyond the fighters' distance apart (camZAxisModifier,
// 5 by default, which at the wide view slow motion keeps showed them small).
constexpr float kCameraHeight = 1.8f;
constexpr float kCameraPitch = 10;
constexpr float kCameraStandOff = 2.2f;

// The feet's damper (1000 by default), N·m·s/rad.
constexpr float kFootDamper = 3000;

// The shove a struck part gets, and the one a knock-out gives the head, N·s.
constexpr float kReactForce = 20;
constexpr float kKnockReactForce = 40;

// Where the joints and parts sit on a fighter of standing height 1.8 m; a
// look scales heights by height / 1.8 and breadths by its build.
struct Body {
    float s, w;
    float pelvisY() const { return 0.98f * s; }
    float lowerY() const { return 1.06f * s; }
    float upperY() const { return 1.24f * s; }
    float neckY() const { return 1.52f * s; }
    float shoulderY() const { return 1.47f * s; }
    float chestHalf() const { return 0.18f * w; }
    float armRadius() const { return 0.05f * w; }
    float shoulderX() const { return chestHalf() + armRadius() + 0.01f; }
    float upperArm() const { return 0.28f * s; }
    float forearm() const { return 0.25f * s; }
    float hipX() const { return 0.095f * w; }
    float hipY() const { return 0.93f * s; }
    float kneeY() const { return 0.50f * s; }
};

struct Paint {
    Material skin, hair, shirt, sleeve, pants, shoes, eyes;
};

Material paint(const Vec3& c, float specular = 0.12f) {
    return Material::ofColor(c, specular);
}

void visual(SceneObject& part, const char* name, std::shared_ptr<const Mesh> mesh,
            const Material& m, const Vec3& at, const Vec3& scale = Vec3(1)) {
    SceneObject& v = part.createChild(name);
    v.layer = part.layer;
    v.transform().setLocalPosition(at);
    v.transform().setLocalScale(scale);
    v.addComponent<MeshRenderer>(std::move(mesh), m);
}

BoxCollider& box(SceneObject& o, const Vec3& size, const Vec3& center) {
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.center = center;
    return c;
}

CapsuleCollider& capsule(SceneObject& o, float radius, float height, const Vec3& center) {
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    c.center = center;
    return c;
}

RigidBody& body(SceneObject& o, float mass, bool fast = false) {
    auto& b = o.addComponent<RigidBody>();
    b.setMass(mass);
    if (fast) b.collisionDetection = CollisionDetection::Continuous;
    return b;
}

Quat restOf(const FighterCatalog::Joint& j, bool right) {
    return right ? euler(j.rest.x, -j.rest.y, -j.rest.z) : euler(j.rest);
}

// A joint to the parent part: anchored at the part's origin, linear motion
// locked, each angular motion limited to the rig's range.
ConfigurableJoint& joint(SceneObject& o, RigidBody& parent, const FighterCatalog::Joint& j,
                         bool right, bool armFrame) {
    auto& c = o.addComponent<ConfigurableJoint>();
    c.connectedBody = Handle<RigidBody>(&parent);
    c.axis = {1, 0, 0};
    // Arms: y forward, so z (x × y) runs down the arm.
    c.secondaryAxis = armFrame ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    c.xMotion = c.yMotion = c.zMotion = JointMotion::Locked;
    c.angularXMotion = c.angularYMotion = c.angularZMotion = JointMotion::Limited;
    // Mirrored across the body's middle: the right side's y and z turn the other way.
    c.lowAngularXLimit.limit = j.twistLow;
    c.highAngularXLimit.limit = j.twistHigh;
    c.angularYLimit.limit = j.swingY;
    c.angularZLimit.limit = j.swingZ;
    c.targetRotation = restOf(j, right);
    return c;
}

SceneObject& part(SceneObject& container, const char* name, int layer, const Vec3& at) {
    SceneObject& o = container.createChild(name);
    o.layer = layer;
    o.transform().setLocalPosition(at);
    return o;
}

void build(SceneObject& top, const FighterCatalog::Rig& rig, const FighterCatalog::Look& look,
           FighterTemplate::Role role) {
    FighterTemplate::defineLayers();
    FighterTemplate::configureWorld(top.engine());
    const int layer = Layers::nameToLayer("Brawlkin");
    const Body d{look.height / 1.8f, look.build};
    const Paint p{paint(look.skin),          paint(look.hair, 0.05f),  paint(look.shirt),
                  paint(look.shirt * 0.85f), paint(look.pants, 0.08f), paint(look.shoes, 0.3f),
                  paint(Vec3(0.08f), 0.5f)};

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

    // --- root: the pelvis, joined to the world; its drive holds the body upright.
    SceneObject& root = part(container, FighterTemplate::kRoot, layer, {0, d.pelvisY(), 0});
    Vec3 pelvis{0.30f * d.w, 0.18f * d.s, 0.22f * d.w};
    box(root, pelvis, Vec3(0));
    RigidBody& rootBody = body(root, rig.rootMass);
    visual(root, "Pelvis", Mesh::box(pelvis), p.pants, Vec3(0));
    auto& rootJoint = root.addComponent<ConfigurableJoint>();
    rootJoint.xMotion = rootJoint.yMotion = rootJoint.zMotion = JointMotion::Free;
    rootJoint.angularXMotion = rootJoint.angularYMotion = rootJoint.angularZMotion =
        JointMotion::Free;
    player.rootPhysics = &rootBody;
    player.rootJoint = &rootJoint;
    container.addComponent<BK_ContainerFollow>().root = &rootBody;

    // --- trunk and head
    SceneObject& lower = part(container, "Body_Lower", layer, {0, d.lowerY(), 0});
    Vec3 belly{0.27f * d.w, 0.18f * d.s, 0.18f * d.w};
    // Inset from what is drawn, so that raised thighs fold against it rather than
    // pushing the trunk back.
    box(lower, {0.25f * d.w, 0.15f * d.s, 0.15f * d.w}, {0, 0.105f * d.s, 0});
    RigidBody& lowerBody = body(lower, rig.bodyLowerMass);
    visual(lower, "Belly", Mesh::box(belly), p.shirt, {0, 0.09f * d.s, 0});
    player.bodyLowerPhysics = &lowerBody;
    player.bodyLowerJoint = &joint(lower, rootBody, rig.bodyLower, false, false);

    SceneObject& upper = part(container, "Body_Upper", layer, {0, d.upperY(), 0});
    Vec3 chest{2 * d.chestHalf(), 0.28f * d.s, 0.21f * d.w};
    box(upper, chest, {0, 0.14f * d.s, 0});
    RigidBody& upperBody = body(upper, rig.bodyUpperMass);
    visual(upper, "Chest", Mesh::box(chest), p.shirt, {0, 0.14f * d.s, 0});
    player.bodyUpperPhysics = &upperBody;
    player.bodyUpperJoint = &joint(upper, lowerBody, rig.bodyUpper, false, false);

    SceneObject& head = part(container, "Head", layer, {0, d.neckY(), 0});
    float skull = 0.105f * d.s;
    float headUp = 0.17f * d.s;
    auto& skullCollider = head.addComponent<SphereCollider>();
    skullCollider.radius = skull;
    skullCollider.center = {0, headUp, 0};
    // The neck belongs to the head: a punch is aimed at the head's node, which
    // sits at the neck, so it lands on the head rather than the chest below.
    const float neckRadius = 0.045f * d.w, neckLength = 0.12f * d.s;
    const Vec3 neckAt{0, 0.04f * d.s, 0};
    capsule(head, neckRadius, neckLength, neckAt);
    RigidBody& headBody = body(head, rig.headMass, true);
    visual(head, "Neck", Mesh::capsule(neckRadius, neckLength), p.skin, neckAt);
    visual(head, "Skull", Mesh::sphere(skull), p.skin, {0, headUp, 0});
    visual(head, "Hair", Mesh::sphere(skull * 1.04f), p.hair, {0, headUp + 0.03f * d.s, -0.012f},
           {1.0f, 0.75f, 1.0f});
    // Eyes give the face a front that reads from across the arena.
    for (float x : {-0.038f, 0.038f})
        visual(head, "Eye", Mesh::sphere(0.016f * d.s), p.eyes,
               {x * d.s, headUp + 0.015f * d.s, skull * 0.93f});
    player.headPhysics = &headBody;
    player.headJoint = &joint(head, upperBody, rig.head, false, false);

    // --- arms: upper arm from the shoulder, forearm and fist from the elbow
    auto arm = [&](bool right) {
        float side = right ? 1.0f : -1.0f;
        float x = side * d.shoulderX();
        SceneObject& a =
            part(container, right ? "Arm_Right" : "Arm_Left", layer, {x, d.shoulderY(), 0});
        float ra = d.armRadius();
        capsule(a, ra, d.upperArm(), {0, -0.5f * d.upperArm(), 0});
        RigidBody& ab = body(a, rig.armMass);
        visual(a, "Sleeve", Mesh::capsule(ra, d.upperArm()), p.sleeve,
               {0, -0.5f * d.upperArm(), 0});
        ConfigurableJoint& aj = joint(a, upperBody, rig.arm, right, true);

        // The hand's node sits at the fist: it is where a punch's impulse is
        // applied and whence it is aimed, so the fist flies at the target and
        // not a forearm's length beside it. The joint is anchored at the elbow.
        float rf = 0.045f * d.w, fist = 0.055f * d.w;
        const Vec3 elbow{0, d.forearm() + 0.02f * d.s, 0};
        SceneObject& h = part(container, right ? "Hand_Right" : "Hand_Left", layer,
                              Vec3(x, d.shoulderY() - d.upperArm(), 0) - elbow);
        const Vec3 forearmAt = elbow - Vec3(0, 0.5f * d.forearm(), 0);
        capsule(h, rf, d.forearm(), forearmAt);
        auto& fc = h.addComponent<SphereCollider>();
        fc.radius = fist;
        // Swept by the engine: a whipped fist crosses its own size in a step.
        RigidBody& hb = body(h, rig.handMass, true);
        visual(h, "Forearm", Mesh::capsule(rf, d.forearm()), p.skin, forearmAt);
        visual(h, "Fist", Mesh::sphere(fist), p.skin, Vec3(0));
        ConfigurableJoint& hj = joint(h, ab, rig.hand, right, true);
        hj.anchor = elbow;
        if (right) {
            player.armRightPhysics = &ab;
            player.armRightJoint = &aj;
            player.handRightPhysics = &hb;
            player.handRightJoint = &hj;
        } else {
            player.armLeftPhysics = &ab;
            player.armLeftJoint = &aj;
            player.handLeftPhysics = &hb;
            player.handLeftJoint = &hj;
        }
    };
    arm(false);
    arm(true);

    // --- legs: thigh from the hip (carried by the root), shin and shoe from the knee
    auto leg = [&](bool right) {
        float x = (right ? 1.0f : -1.0f) * d.hipX();
        SceneObject& l = part(container, right ? "Leg_Right" : "Leg_Left", layer, {x, d.hipY(), 0});
        float rl = 0.075f * d.w;
        float thigh = d.hipY() - d.kneeY();
        float thighTop = 0.04f * d.s;
        capsule(l, rl, thigh + thighTop, {0, 0.5f * (thighTop - thigh), 0});
        RigidBody& lb = body(l, rig.legMass);
        visual(l, "Thigh", Mesh::capsule(rl, thigh + thighTop), p.pants,
               {0, 0.5f * (thighTop - thigh), 0});
        ConfigurableJoint& lj = joint(l, rootBody, rig.leg, right, false);

        SceneObject& f =
            part(container, right ? "Foot_Right" : "Foot_Left", layer, {x, d.kneeY(), 0});
        float rs = 0.06f * d.w;
        float shin = d.kneeY() - 0.08f * d.s;
        capsule(f, rs, shin, {0, -0.5f * shin, 0});
        Vec3 shoe{0.11f * d.w, 0.07f * d.s, 0.26f * d.s};
        Vec3 shoeAt{0, -d.kneeY() + 0.5f * shoe.y, 0.05f * d.s};
        box(f, shoe, shoeAt).friction = 0.9f;
        RigidBody& fb = body(f, rig.footMass, true);
        visual(f, "Shin", Mesh::capsule(rs, shin), p.pants, {0, -0.5f * shin, 0});
        visual(f, "Shoe", Mesh::box(shoe), p.shoes, shoeAt);
        ConfigurableJoint& fj = joint(f, lb, rig.foot, right, false);
        if (right) {
            player.legRightPhysics = &lb;
            player.legRightJoint = &lj;
            player.footRightPhysics = &fb;
            player.footRightJoint = &fj;
        } else {
            player.legLeftPhysics = &lb;
            player.legLeftJoint = &lj;
            player.footLeftPhysics = &fb;
            player.footLeftJoint = &fj;
        }
    };
    leg(false);
    leg(true);

    // The shoes: a light toe cap on each foot that a kick throws. A kick sets
    // the shoe's speed outright; held to the foot, the cap hands a small share
    // of that to the whole leg, so the cap's mass sets how hard a kick lands.
    auto shoe = [&](RigidBody& foot, bool right) -> RigidBody& {
        float cap = 0.05f * d.w;
        Vec3 toe{0, -d.kneeY() + 0.07f * d.s + 0.01f, 0.05f * d.s + 0.13f * d.s - cap};
        SceneObject& o = part(foot.object(), right ? "Shoe_Right" : "Shoe_Left", layer, toe);
        o.addComponent<SphereCollider>().radius = cap;
        RigidBody& b = body(o, kShoeMass);
        auto& fix = o.addComponent<FixedJoint>();
        fix.connectedBody = &foot;
        fix.projectionDistance = kShoeStretch;
        return b;
    };
    ctrl.leftShoe = &shoe(*player.footLeftPhysics, false);
    ctrl.rightShoe = &shoe(*player.footRightPhysics, true);

    // Every part turns its contacts into reactions and damage.
    for (RigidBody* b : player.partBodies())
        b->object().addComponent<BK_ImpactDetect>().dependencies = &deps;
    // A shoe that strikes charges like the foot it belongs to.
    ctrl.leftShoe->object().addComponent<BK_ImpactDetect>().dependencies = &deps;
    ctrl.rightShoe->object().addComponent<BK_ImpactDetect>().dependencies = &deps;

    // Each hand strikes through its holder and takes hold through its detector:
    // of other fighters and of loose props, never of itself.
    const std::uint32_t grabbable = Layers::mask("Brawlkin", "Brawlkin (Other)", "Objects");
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
    tracker.transform().setLocalPosition({0, d.neckY() - d.pelvisY(), 0});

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
    state.groundLayer = FighterTemplate::groundMask();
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

    ctrl.dependencies = &deps;
    ctrl.kickForce = kKickForce;
    ctrl.punchForce = kPunchForce;
    ctrl.headTrackDistance = kHeadTrackDistance;
    ctrl.supportForce = kSupportForce;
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
    stabilizer.transform().setLocalPosition({0, d.pelvisY(), 0});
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
    world.setSubsteps(12);
    world.setSolverIterations(10);
    world.setSeparatesWithoutSpeed(true);
}

void FighterTemplate::defineLayers() {
    defineGameLayers();
}

std::uint32_t FighterTemplate::groundMask() {
    defineLayers();
    return Layers::mask("Default", "Ground", "Objects");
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
