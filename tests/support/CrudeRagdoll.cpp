/*
 * Builds a ragdoll of boxes from a table of sizes, masses and joint settings. A first pass creates
 * the bodies and a second adds the joints, because a joint needs the body it connects to. The
 * returned struct only points at objects and components created through the engine, and its arrays
 * follow the order of the table's rows.
 */
#include "support/CrudeRagdoll.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {

namespace {

struct PartPlan {
    const char* name;
    Vec3 center; // relative to the feet
    Vec3 size;
    float mass;
    // A row index in kPlan, which is also the index in parts: HandLeft's 4 is ArmLeft. Moving a
    // row means renumbering the rows that hang on it.
    int parent;    // -1: the world
    float anchorY; // joint height, relative to the feet
    float spring, damper;
};

// Masses that let 20 solver iterations hold the pose (heavy feet and legs).
const PartPlan kPlan[CrudeRagdoll::kParts] = {
    {"Root", {0, 0.98f, 0}, {0.34f, 0.16f, 0.2f}, 10, -1, 0.98f, 60000, 1000},
    {"LowerBody", {0, 1.16f, 0}, {0.32f, 0.2f, 0.18f}, 8, 0, 1.06f, 15000, 1000},
    {"UpperBody", {0, 1.41f, 0}, {0.38f, 0.3f, 0.22f}, 15, 1, 1.26f, 10000, 1000},
    {"Head", {0, 1.70f, 0}, {0.2f, 0.24f, 0.22f}, 5, 2, 1.56f, 500, 100},
    {"ArmLeft", {-0.25f, 1.40f, 0}, {0.1f, 0.3f, 0.1f}, 2, 2, 1.54f, 5000, 500},
    {"ArmRight", {0.25f, 1.40f, 0}, {0.1f, 0.3f, 0.1f}, 2, 2, 1.54f, 5000, 500},
    {"HandLeft", {-0.25f, 1.09f, 0}, {0.08f, 0.3f, 0.08f}, 1.5f, 4, 1.245f, 5000, 500},
    {"HandRight", {0.25f, 1.09f, 0}, {0.08f, 0.3f, 0.08f}, 1.5f, 5, 1.245f, 5000, 500},
    {"LegLeft", {-0.1f, 0.68f, 0}, {0.14f, 0.44f, 0.14f}, 8, 0, 0.90f, 30000, 1000},
    {"LegRight", {0.1f, 0.68f, 0}, {0.14f, 0.44f, 0.14f}, 8, 0, 0.90f, 30000, 1000},
    {"FootLeft", {-0.1f, 0.23f, 0.03f}, {0.12f, 0.46f, 0.22f}, 5, 8, 0.46f, 30000, 1000},
    {"FootRight", {0.1f, 0.23f, 0.03f}, {0.12f, 0.46f, 0.22f}, 5, 9, 0.46f, 30000, 1000},
};

} // namespace

CrudeRagdoll CrudeRagdoll::build(Engine& engine, const Vec3& position, int layer) {
    CrudeRagdoll r;
    r.container = &engine.createObject("Ragdoll");
    r.container->transform().setPosition(position);
    for (int i = 0; i < kParts; ++i) {
        const PartPlan& s = kPlan[i];
        SceneObject& part = r.container->createChild(s.name);
        part.layer = layer;
        // Local to the container, which stands at the feet, so the table's heights hold wherever
        // the ragdoll is placed.
        part.transform().setLocalPosition(s.center);
        part.addComponent<BoxCollider>().size = s.size;
        RigidBody& body = part.addComponent<RigidBody>();
        body.setMass(s.mass);
        r.parts[i] = &body;
    }
    for (int i = 0; i < kParts; ++i) {
        const PartPlan& s = kPlan[i];
        auto& j = r.parts[i]->object().addComponent<ConfigurableJoint>();
        // The root hangs on the world by its drive alone; the rest are ball joints.
        JointMotion linear = s.parent < 0 ? JointMotion::Free : JointMotion::Locked;
        j.xMotion = j.yMotion = j.zMotion = linear;
        // Turns a height above the feet into an offset from the part's own centre: the head's
        // joint at 1.56 and centre at 1.70 give -0.14, near the bottom of its box. The root's two
        // heights are equal, so its anchor is zero.
        j.anchor = Vec3(0, s.anchorY - s.center.y, 0);
        if (s.parent >= 0) j.connectedBody = r.parts[static_cast<std::size_t>(s.parent)];
        j.slerpDrive.spring = s.spring;
        j.slerpDrive.damper = s.damper;
        r.joints[i] = &j;
    }
    return r;
}

} // namespace bk::test
