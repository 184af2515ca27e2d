// Contact and trigger reports: when they come, to whom, and what they carry.
#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/ContactRecorder.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

using Kind = ContactRecorder::Kind;

TEST_F(PhysicsFixture, DroppedBoxReportsItsImpactSpeedFromBeforeTheStep) {
    // Bottom face 1 m above the ground: it lands at sqrt(2 g · 1 m) ≈ 4.4 m/s.
    SceneObject& box = makeBox("Box", Vec3(0, 1.25f, 0), Vec3(0.5f), 2);
    auto& boxLog = box.addComponent<ContactRecorder>();
    auto& groundLog = ground->addComponent<ContactRecorder>();
    steps(60);

    ASSERT_EQ(boxLog.count(Kind::Begin, "Ground"), 1);
    const Collision& hit = boxLog.first(Kind::Begin)->collision;
    EXPECT_NEAR(hit.relativeVelocity.y, 4.4f, 0.15f); // the ground, seen from the falling box
    EXPECT_NEAR(hit.relativeVelocity.x, 0, 1e-4f);
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_EQ(hit.object.get(), ground);
    EXPECT_EQ(hit.collider.get(), ground->getComponent<BoxCollider>());
    ASSERT_GT(hit.contactCount(), 0);
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f); // pushes the box up
        EXPECT_NEAR(p.point.y, 0, 0.1f);
        EXPECT_LE(p.separation, 0.1f);
        EXPECT_EQ(p.thisCollider.get(), box.getComponent<BoxCollider>());
    }
    EXPECT_GT(hit.impulse.y, 0);

    // The ground hears of it too, mirrored.
    ASSERT_EQ(groundLog.count(Kind::Begin, "Box"), 1);
    const Collision& seen = groundLog.first(Kind::Begin)->collision;
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);
    EXPECT_EQ(seen.body.get(), box.getComponent<RigidBody>());
    EXPECT_NEAR(seen.contacts[0].normal.y, -1, 1e-3f);

    // Resting: a stay every step, no flicker.
    std::uint64_t began = boxLog.first(Kind::Begin)->frame;
    int stays = boxLog.count(Kind::Stay, "Ground");
    EXPECT_EQ(stays, int(engine.time.frameCount() - began));
    EXPECT_EQ(boxLog.count(Kind::End), 0);

    // Lifted away: the contact ends, once, on both sides.
    box.transform().setPosition(Vec3(0, 5, 0));
    steps(3);
    EXPECT_EQ(boxLog.count(Kind::End, "Ground"), 1);
    EXPECT_EQ(groundLog.count(Kind::End, "Box"), 1);
}

TEST_F(PhysicsFixture, ChildColliderReportsToItsObjectAndToTheBodys) {
    SceneObject& body = engine.createObject("Body");
    body.transform().setPosition(Vec3(0, 2, 0));
    SceneObject& foot = body.createChild("Foot");
    foot.transform().setLocalPosition(Vec3(0, -0.5f, 0));
    foot.addComponent<BoxCollider>().size = Vec3(0.4f, 0.2f, 0.4f);
    body.addComponent<RigidBody>();
    auto& bodyLog = body.addComponent<ContactRecorder>();
    auto& footLog = foot.addComponent<ContactRecorder>();
    steps(60);
    EXPECT_EQ(bodyLog.count(Kind::Begin, "Ground"), 1);
    EXPECT_EQ(footLog.count(Kind::Begin, "Ground"), 1);
    EXPECT_EQ(footLog.first(Kind::Begin)->collision.contacts[0].thisCollider.get(),
              foot.getComponent<BoxCollider>());
}

TEST_F(PhysicsFixture, RollingCompoundKeepsItsContacts) {
    // A dumbbell of two child balls rolling on its balls stays in touch: its
    // shape is not rebuilt as it turns, so no contact ends and begins again.
    SceneObject& bar = engine.createObject("Bar");
    bar.transform().setPositionAndRotation(Vec3(0, 0.3f, 0), euler(0, 0, 17)); // axle along z
    for (float z : {-0.3f, 0.3f}) {
        SceneObject& end = bar.createChild(z > 0 ? "Front" : "Back");
        end.transform().setLocalPosition(Vec3(0, 0, z));
        end.addComponent<SphereCollider>().radius = 0.3f;
    }
    RigidBody& b = bar.addComponent<RigidBody>();
    b.angularDrag = 0;
    auto& log = bar.addComponent<ContactRecorder>();
    steps(25);
    log.log.clear();
    b.setAngularVelocity(Vec3(0, 0, 6));
    steps(60);
    EXPECT_GT(std::abs(bar.transform().position().x), 0.5f); // it rolled
    EXPECT_EQ(log.count(Kind::End), 0);
    EXPECT_EQ(log.count(Kind::Begin), 0);
    // Both balls, nearly every step (a step with a piece dropped out is skipped).
    EXPECT_GE(log.count(Kind::Stay, "Ground"), 2 * 60 - 4);
}

TEST_F(PhysicsFixture, LayersThatDoNotCollideNeitherTouchNorReport) {
    SceneObject& ghost = makeBox("Ghost", Vec3(0, 1, 0), Vec3(0.5f), 1);
    ghost.layer = kBrawlkinLayer;
    SceneObject& solid = makeBox("Solid", Vec3(2, 1, 0), Vec3(0.5f), 1);
    solid.layer = kObjectsLayer;
    world.setLayerCollision(kBrawlkinLayer, kGroundLayer, false);
    EXPECT_FALSE(world.layerCollision(kGroundLayer, kBrawlkinLayer));
    auto& log = ghost.addComponent<ContactRecorder>();
    steps(50);
    EXPECT_LT(ghost.transform().position().y, -1);
    EXPECT_TRUE(log.log.empty());
    EXPECT_NEAR(solid.transform().position().y, 0.25f, 0.02f);

    // A layer change takes effect at the next step.
    solid.layer = kBrawlkinLayer;
    steps(20);
    EXPECT_LT(solid.transform().position().y, 0);
}

TEST_F(PhysicsFixture, ContinuousDetectionCatchesASmallFastBody) {
    // A 10 cm ball at 80 m/s crosses 1.6 m per step; the wall is 10 cm thick.
    for (bool ccd : {false, true}) {
        std::string name = ccd ? "Swept" : "Plain";
        float z = ccd ? 3.0f : -3.0f;
        makeWall(name + "Wall", Vec3(2, 1, z), Vec3(0.1f, 2, 2));
        SceneObject& ball = makeSphere(name, Vec3(0, 1, z), 0.05f, 0.2f);
        RigidBody& b = *ball.getComponent<RigidBody>();
        b.setUseGravity(false);
        b.setVelocity(Vec3(80, 0, 0));
        if (ccd) b.collisionDetection = CollisionDetection::Continuous;
        ball.addComponent<ContactRecorder>();
    }
    steps(3);
    SceneObject& plain = *engine.find("Plain");
    SceneObject& swept = *engine.find("Swept");
    EXPECT_GT(plain.transform().position().x, 2.5f);
    EXPECT_EQ(plain.getComponent<ContactRecorder>()->count(Kind::Begin), 0);

    EXPECT_LT(swept.transform().position().x, 2);
    auto& log = *swept.getComponent<ContactRecorder>();
    ASSERT_EQ(log.count(Kind::Begin, "SweptWall"), 1);
    const Collision& c = log.first(Kind::Begin)->collision;
    EXPECT_NEAR(c.relativeVelocity.x, -80, 0.5f);
    EXPECT_NEAR(c.contacts[0].normal.x, -1, 1e-2f);
    EXPECT_NEAR(c.contacts[0].point.x, 1.95f, 0.06f);
}

TEST_F(PhysicsFixture, ContinuousDetectionSweepsEachPieceOfACompoundBody) {
    // A dart: two small balls on child objects, fired tip first.
    makeWall("Wall", Vec3(2, 1, 0), Vec3(0.1f, 2, 2));
    SceneObject& dart = engine.createObject("Dart");
    dart.transform().setPosition(Vec3(0, 1, 0));
    for (float x : {-0.1f, 0.1f}) {
        SceneObject& piece = dart.createChild(x > 0 ? "Tip" : "Tail");
        piece.transform().setLocalPosition(Vec3(x, 0, 0));
        piece.addComponent<SphereCollider>().radius = 0.04f;
    }
    RigidBody& b = dart.addComponent<RigidBody>();
    b.setUseGravity(false);
    b.setVelocity(Vec3(70, 0, 0));
    b.collisionDetection = CollisionDetection::Continuous;
    auto& tipLog = dart.transform().child(1)->object().addComponent<ContactRecorder>();
    steps(3);
    EXPECT_LT(dart.transform().position().x, 2);
    ASSERT_EQ(tipLog.count(Kind::Begin, "Wall"), 1);
    EXPECT_NEAR(tipLog.first(Kind::Begin)->collision.relativeVelocity.x, -70, 0.5f);
}

TEST_F(PhysicsFixture, TriggersReportEnterAndStayAndPushNothing) {
    SceneObject& zone = makeWall("Zone", Vec3(0, 3, 0), Vec3(2, 1, 2));
    zone.getComponent<BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.addComponent<ContactRecorder>();
    SceneObject& ball = makeSphere("Ball", Vec3(0, 4, 0), 0.2f, 1);
    auto& ballLog = ball.addComponent<ContactRecorder>();
    steps(60);
    EXPECT_LT(ball.transform().position().y, 1); // fell straight through
    EXPECT_EQ(zoneLog.count(Kind::TriggerEnter, "Ball"), 1);
    EXPECT_EQ(ballLog.count(Kind::TriggerEnter, "Zone"), 1);
    EXPECT_GT(zoneLog.count(Kind::TriggerStay, "Ball"), 3);
    EXPECT_EQ(zoneLog.count(Kind::Begin), 0);
    // Static ground and a static trigger never meet.
    EXPECT_EQ(zoneLog.count(Kind::TriggerEnter, "Ground"), 0);
}

TEST_F(PhysicsFixture, TriggerOnABodyRidesAlongAndIgnoresItsOwnBody) {
    SceneObject& carrier = makeBox("Carrier", Vec3(0, 3, 0), Vec3(0.5f), 1);
    SceneObject& sensor = carrier.createChild("Sensor");
    sensor.transform().setLocalPosition(Vec3(0, -0.5f, 0));
    auto& s = sensor.addComponent<SphereCollider>();
    s.radius = 0.3f;
    s.isTrigger = true;
    auto& log = sensor.addComponent<ContactRecorder>();
    steps(80);
    EXPECT_EQ(s.attachedRigidBody(), carrier.getComponent<RigidBody>());
    EXPECT_EQ(log.count(Kind::TriggerEnter, "Carrier"), 0);
    EXPECT_EQ(log.count(Kind::TriggerEnter, "Ground"), 1);
    // The trigger added no weight and no shape: the box rests on its own face.
    EXPECT_NEAR(carrier.transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsFixture, KinematicAgainstStaticReportsNothing) {
    SceneObject& k = makeBox("Kinematic", Vec3(0, 0.2f, 0), Vec3(1), 1);
    k.getComponent<RigidBody>()->setKinematic(true);
    auto& log = k.addComponent<ContactRecorder>();
    steps(10);
    EXPECT_TRUE(log.log.empty());
}

TEST_F(PhysicsFixture, DestroyedPartnerEndsTheContactQuietly) {
    SceneObject& a = makeBox("A", Vec3(0, 0.25f, 0), Vec3(0.5f), 1);
    SceneObject& b = makeBox("B", Vec3(0, 0.75f, 0), Vec3(0.5f), 1);
    auto& log = a.addComponent<ContactRecorder>();
    steps(10);
    ASSERT_EQ(log.count(Kind::Begin, "B"), 1);
    engine.destroy(b);
    steps(3);
    EXPECT_EQ(log.count(Kind::End, "B"), 0); // nothing left to name
    int staysWithB = log.count(Kind::Stay, "B");
    steps(3);
    EXPECT_EQ(log.count(Kind::Stay, "B"), staysWithB);
}

} // namespace
} // namespace bk::test
