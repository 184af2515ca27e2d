#include "content/FighterRig.h"

#include "content/FighterTemplate.h"
#include "fighter/body/BK_ContainerFollow.h"
#include "fighter/body/BK_Player.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Mass of the toe cap a kick throws, kg (see the shoes below).
constexpr float kShoeMass = 1.2f;
// The toe cap stays on its foot.
constexpr float kShoeStretch = 0.05f;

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

} // namespace

FighterRig::Parts FighterRig::build(SceneObject& container, int layer,
                                    const FighterCatalog::Rig& rig,
                                    const FighterCatalog::Look& look, BK_Player& player) {
    Engine& engine = container.engine();
    const Body d{look.height / 1.8f, look.build};
    const Paint p{paint(look.skin),          paint(look.hair, 0.05f),  paint(look.shirt),
                  paint(look.shirt * 0.85f), paint(look.pants, 0.08f), paint(look.shoes, 0.3f),
                  paint(Vec3(0.08f), 0.5f)};

    // --- root: the pelvis, joined to the world; its drive holds the body upright.
    SceneObject& root = part(container, FighterTemplate::kRoot, layer, {0, d.pelvisY(), 0});
    Vec3 pelvis{0.30f * d.w, 0.18f * d.s, 0.22f * d.w};
    box(root, pelvis, Vec3(0));
    RigidBody& rootBody = body(root, rig.rootMass);
    visual(root, "Pelvis", Mesh::box(engine, pelvis), p.pants, Vec3(0));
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
    visual(lower, "Belly", Mesh::box(engine, belly), p.shirt, {0, 0.09f * d.s, 0});
    player.bodyLowerPhysics = &lowerBody;
    player.bodyLowerJoint = &joint(lower, rootBody, rig.bodyLower, false, false);

    SceneObject& upper = part(container, "Body_Upper", layer, {0, d.upperY(), 0});
    Vec3 chest{2 * d.chestHalf(), 0.28f * d.s, 0.21f * d.w};
    box(upper, chest, {0, 0.14f * d.s, 0});
    RigidBody& upperBody = body(upper, rig.bodyUpperMass);
    visual(upper, "Chest", Mesh::box(engine, chest), p.shirt, {0, 0.14f * d.s, 0});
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
    visual(head, "Neck", Mesh::capsule(engine, neckRadius, neckLength), p.skin, neckAt);
    visual(head, "Skull", Mesh::sphere(engine, skull), p.skin, {0, headUp, 0});
    visual(head, "Hair", Mesh::sphere(engine, skull * 1.04f), p.hair,
           {0, headUp + 0.03f * d.s, -0.012f}, {1.0f, 0.75f, 1.0f});
    // Eyes give the face a front that reads from across the arena.
    for (float x : {-0.038f, 0.038f})
        visual(head, "Eye", Mesh::sphere(engine, 0.016f * d.s), p.eyes,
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
        visual(a, "Sleeve", Mesh::capsule(engine, ra, d.upperArm()), p.sleeve,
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
        visual(h, "Forearm", Mesh::capsule(engine, rf, d.forearm()), p.skin, forearmAt);
        visual(h, "Fist", Mesh::sphere(engine, fist), p.skin, Vec3(0));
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
        visual(l, "Thigh", Mesh::capsule(engine, rl, thigh + thighTop), p.pants,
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
        visual(f, "Shin", Mesh::capsule(engine, rs, shin), p.pants, {0, -0.5f * shin, 0});
        visual(f, "Shoe", Mesh::box(engine, shoe), p.shoes, shoeAt);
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
    // the speed of the cap and its foot outright; held to the leg, they hand
    // a share of it to the whole body, so their mass sets how hard a kick lands.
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
    RigidBody& leftShoe = shoe(*player.footLeftPhysics, false);
    RigidBody& rightShoe = shoe(*player.footRightPhysics, true);
    return {&root, &leftShoe, &rightShoe, d.pelvisY(), d.neckY()};
}

} // namespace bk
