/*
 * Builds fighters from the template and checks the result: the links between components, the order
 * they run in, the joint tree, the stance, the wounds waiting for a cut, and what differs by look
 * or role. Tests on the fixture share its ready-made fighter and engine, while those that need
 * another look or role change a copy of the catalog and build in an engine of their own. Most
 * checks read the fighter as it was built; the stance test also runs some steps first, so that
 * physics has its say.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "content/FighterTemplate.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_SlowMotion.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Sound.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

using FighterTemplateTest = FighterFixture;

TEST_F(FighterTemplateTest, TheHubLinksEveryComponentOfTheTopObject) {
    const BK_Dependencies& d = *deps;
    EXPECT_EQ(d.inputs.get(), fighter->getComponent<BK_Inputs>());
    EXPECT_EQ(d.playerCamera.get(), fighter->getComponent<BK_Camera>());
    EXPECT_EQ(d.state.get(), fighter->getComponent<BK_State>());
    EXPECT_EQ(d.player.get(), fighter->getComponent<BK_Player>());
    EXPECT_EQ(d.controller.get(), fighter->getComponent<BK_Controller>());
    EXPECT_EQ(d.procedural.get(), fighter->getComponent<BK_Procedural>());
    EXPECT_EQ(d.health.get(), fighter->getComponent<BK_Health>());
    EXPECT_EQ(d.dismember.get(), fighter->getComponent<BK_Dismemberment>());
    EXPECT_EQ(d.weapons.get(), fighter->getComponent<BK_Weapons>());
    EXPECT_EQ(d.outOfBound.get(), fighter->getComponent<BK_OutOfBounds>());
    EXPECT_EQ(d.sound.get(), fighter->getComponent<BK_Sound>());
    // The links run both ways: these components must point back to the same hub that lists them.
    EXPECT_EQ(state().dependencies.get(), deps);
    EXPECT_EQ(procedural().dependencies.get(), deps);
    EXPECT_TRUE(controller().headTracker);
    EXPECT_TRUE(controller().hitEffect);
}

TEST_F(FighterTemplateTest, EachStepRunsTheStateThenTheGaitThenTheController) {
    // Hooks run in creation order, the order the finders list the components
    // in: the controller acts on this step's ground check and balance.
    const std::vector<Component*> order = engine.findComponents<Component>();
    // Position of a component in the engine's list, or the list's length when it is not there.
    auto at = [&](const Component& c) {
        return std::find(order.begin(), order.end(), &c) - order.begin();
    };
    EXPECT_LT(at(state()), at(procedural()));
    EXPECT_LT(at(procedural()), at(controller()));
    // An absent controller would get the list's length as its position and pass the check above;
    // this one catches it. The strict order then proves the other two present as well.
    EXPECT_LT(at(controller()), std::ssize(order));
}

TEST_F(FighterTemplateTest, PartsHangFromTheirParentsAsTheJointTreeSays) {
    const BK_Player& p = player();
    Transform* container = fighter->transform().find("Player_Container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(&p.playerContainer->transform(), container);
    Transform* root = fighter->transform().find("Player_Container/Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(&p.rootJoint->transform(), root);

    // Holds references to the player's own handles, so the table copies none of them and must not
    // outlive the player.
    struct Link {
        const Handle<ConfigurableJoint>& joint;
        const Handle<RigidBody>& parent;
    };
    // The eleven joints other than the root's: the trunk goes up from the root to the head, arms
    // hang from the upper body, legs from the root, and hands and feet from the limb on their own
    // side.
    const Link tree[] = {
        {p.bodyLowerJoint, p.rootPhysics},     {p.bodyUpperJoint, p.bodyLowerPhysics},
        {p.headJoint, p.bodyUpperPhysics},     {p.armLeftJoint, p.bodyUpperPhysics},
        {p.armRightJoint, p.bodyUpperPhysics}, {p.handLeftJoint, p.armLeftPhysics},
        {p.handRightJoint, p.armRightPhysics}, {p.legLeftJoint, p.rootPhysics},
        {p.legRightJoint, p.rootPhysics},      {p.footLeftJoint, p.legLeftPhysics},
        {p.footRightJoint, p.legRightPhysics}};
    const int brawlkin = engine.layers.nameToLayer("Brawlkin");
    for (const Link& l : tree) {
        SCOPED_TRACE(l.joint->object().name);
        EXPECT_EQ(l.joint->connectedBody.get(), l.parent.get());
        // Flat under the container: the joint tree is not mirrored by nesting.
        EXPECT_EQ(l.joint->transform().parent(), container);
        EXPECT_EQ(l.joint->object().layer, brawlkin);
        EXPECT_NE(l.joint->object().getComponent<Collider>(), nullptr);
    }
    // The root hangs from the world and may move freely; its drive only turns it.
    EXPECT_FALSE(p.rootJoint->connectedBody);
    EXPECT_EQ(p.rootJoint->xMotion, JointMotion::Free);
    EXPECT_EQ(p.rootJoint->yMotion, JointMotion::Free);
    EXPECT_EQ(p.rootJoint->zMotion, JointMotion::Free);
}

TEST_F(FighterTemplateTest, StandsOnItsOriginFacingForward) {
    const BK_Player& p = player();
    float mass = 0;
    // Goes through the joints to reach the bodies. The sum comes to 71 only if the masses of the
    // catalog's rig, with its limbs counted twice, all arrive on the built bodies.
    for (const Handle<ConfigurableJoint>& j : p.playerJoints) mass += j->body()->mass();
    EXPECT_FLOAT_EQ(mass, 71);
    // The face is drawn on the +z side of the head, and the toes point along +z.
    Transform* head = fighter->transform().find("Player_Container/Head");
    ASSERT_NE(head, nullptr);
    // Stays false when the head has no child named Eye, so a head without a face fails too.
    bool eyesForward = false;
    for (Transform* c : head->children())
        if (c->object().name == "Eye") eyesForward = c->localPosition().z > 0.05f;
    EXPECT_TRUE(eyesForward);
    // Lets the fighter settle under physics before it is measured. The left foot's centre of mass
    // must then lie between 0.20 and 0.30 and the head's between 1.66 and 1.72, which a fallen or
    // sunken fighter would miss.
    steps(25);
    EXPECT_NEAR(p.footLeftPhysics->worldCenterOfMass().y, 0.25f, 0.05f);
    EXPECT_NEAR(p.headPhysics->worldCenterOfMass().y, 1.69f, 0.03f);
}

TEST(FighterTemplateLooks, ATallerLookStandsTaller) {
    FighterCatalog c = FighterCatalog::assets();
    // A copy, so the height changes here without touching the look that the first fighter is built
    // from.
    FighterCatalog::Look tall = c.fighters.front();
    tall.height = 2.0f;
    Engine engine;
    PhysicsWorld::of(engine);
    SceneObject& a =
        engine.instantiate(FighterTemplate::make(c.rig, c.fighters.front()), Vec3(0), kIdentity);
    SceneObject& b =
        engine.instantiate(FighterTemplate::make(c.rig, tall), Vec3(5, 0, 0), kIdentity);
    // Read with no step run in between, so this compares the heights as built and not a pose that
    // has begun to sway.
    float ha = a.getComponent<BK_Player>()->headPhysics->position().y;
    float hb = b.getComponent<BK_Player>()->headPhysics->position().y;
    // Both origins are at height 0, so head heights must scale as the looks do: 2.0 over 1.8 is
    // about 1.111.
    EXPECT_NEAR(hb / ha, 2.0f / 1.8f, 1e-4f);
}

TEST_F(FighterTemplateTest, TwoWoundsPerCutWaitInactiveOnTheStumpAndOnThePiece) {
    const BK_Dismemberment& d = *deps->dismember;
    const auto bodies = player().partBodies();
    for (int c = 0; c < BK_Dismemberment::kCutCount; ++c) {
        // The table holds pointers to members, so the same loop reads a different pair of handles
        // for each cut.
        const SceneObject* self = (d.*BK_Dismemberment::kWounds[c].self).get();
        const SceneObject* other = (d.*BK_Dismemberment::kWounds[c].other).get();
        ASSERT_TRUE(self && other);
        EXPECT_FALSE(self->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        // The piece's wound rides on a part that comes off; the stump's on its parent.
        const Transform* piece = other->transform().parent();
        const Transform* stump = self->transform().parent();
        // The joint to be cut sits on the piece and connects it to the stump, so its connected
        // body must be the very part that carries the stump's wound.
        const ConfigurableJoint* j = piece->object().getComponent<ConfigurableJoint>();
        ASSERT_TRUE(j);
        EXPECT_EQ(&j->connectedBody->transform(), stump);
        // The search starts at the second body: a wound that rode on the first one would fail
        // here.
        EXPECT_NE(
            std::find(bodies.begin() + 1, bodies.end(), piece->object().getComponent<RigidBody>()),
            bodies.end());
        // Both sit where the joint lets go.
        EXPECT_LT(glm::distance(self->transform().position(), other->transform().position()),
                  1e-3f);
    }
}

TEST(FighterTemplateRoles, OnlyThePlayersFighterWorksTheClock) {
    Engine engine;
    FighterCatalog c = FighterCatalog::assets();
    // Switched on in the rig that both fighters share, so any difference found below comes from
    // the role.
    c.rig.noInputMotion = true;
    SceneObject& p = engine.instantiate(
        FighterTemplate::make(c.rig, c.fighters.front(), FighterTemplate::Role::Player));
    SceneObject& o = engine.instantiate(
        FighterTemplate::make(c.rig, c.fighters.front(), FighterTemplate::Role::Opponent));
    EXPECT_TRUE(p.getComponent<BK_SlowMotion>()->enabled());
    EXPECT_TRUE(p.getComponent<BK_SlowMotion>()->noInputMotion);
    // The opponent keeps the component but has it disabled, so its copy of the switch has no say.
    EXPECT_FALSE(o.getComponent<BK_SlowMotion>()->enabled());
}

TEST(FighterTemplateLooks, AnUnknownFighterIsAClearError) {
    try {
        // Looks the fighter up by name, unlike the calls above that are handed a look, so this is
        // where an unknown name can turn up.
        FighterTemplate::make("Nobody");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no fighter named \"Nobody\" in assets/fighters.json");
    }
}

} // namespace
} // namespace bk::test
