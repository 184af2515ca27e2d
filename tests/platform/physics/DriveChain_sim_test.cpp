// A drive inside a chain of joints holds as firmly as one on a fixed parent:
// a steady torque bends each joint by torque / spring, at the world's 20
// solver iterations, whatever its neighbours weigh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "support/CrudeRagdoll.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

constexpr double kStep = 0.02;
constexpr float kTorque = 300;
// The fighter's lower-body drive.
constexpr float kSpring = 15000;
constexpr float kDamper = 1000;
constexpr double kStatic = kTorque / kSpring; // rad

// Angle about x of b relative to a, in radians, signed.
double pitchBetween(const Quat& a, const Quat& b) {
    Quat rel = glm::inverse(a) * b;
    return 2.0 * std::atan2(double(rel.x), double(rel.w));
}

struct ChainCase {
    const char* name;
    float parentMass; // 0: kinematic
    int links;
    float spring = kSpring;
    float damper = kDamper;
    float maximumForce = std::numeric_limits<float>::infinity();
    // Twist limits of ± this many degrees about the torque's axis; 0: free.
    float limitDegrees = 0;

    // Where each joint settles: on its limit if it has one, else at
    // torque / spring.
    double settled() const { return limitDegrees > 0 ? limitDegrees * kDeg2Rad : kTorque / spring; }
};

// A parent fixed to the world (or kinematic) and a stack of 8 kg links above
// it, each on its drive at its lower face. No gravity: only the torque loads
// the joints.
struct Chain {
    static constexpr float kLinkMass = 8;
    static constexpr float kLinkHeight = 0.2f;

    Chain(Engine& engine, const ChainCase& c) {
        auto box = [&](const std::string& name, float y, const Vec3& size, float mass) {
            SceneObject& o = engine.createObject(name);
            o.transform().setPosition(Vec3(0, y, 0));
            o.addComponent<BoxCollider>().size = size;
            RigidBody& b = o.addComponent<RigidBody>();
            b.setMass(mass);
            return &b;
        };
        RigidBody* parent =
            box("Parent", 3, Vec3(0.34f, 0.16f, 0.2f), c.parentMass > 0 ? c.parentMass : 10);
        if (c.parentMass > 0)
            parent->object().addComponent<FixedJoint>();
        else
            parent->setKinematic(true);
        bodies.push_back(parent);
        float bottom = 3.08f;
        for (int i = 0; i < c.links; ++i) {
            RigidBody* link = box("Link" + std::to_string(i), bottom + kLinkHeight / 2,
                                  Vec3(0.32f, kLinkHeight, 0.18f), kLinkMass);
            auto& j = link->object().addComponent<ConfigurableJoint>();
            j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
            j.connectedBody = bodies.back();
            j.anchor = Vec3(0, -kLinkHeight / 2, 0);
            j.slerpDrive = {c.spring, c.damper, c.maximumForce, 0};
            if (c.limitDegrees > 0) {
                j.angularXMotion = JointMotion::Limited;
                j.lowAngularXLimit.limit = -c.limitDegrees;
                j.highAngularXLimit.limit = c.limitDegrees;
            }
            bodies.push_back(link);
            bottom += kLinkHeight;
        }
        for (RigidBody* b : bodies) {
            b->setUseGravity(false);
            b->angularDrag = 0;
        }
    }
    // Bend of joint i, between bodies i and i + 1.
    double bend(int i) const {
        return pitchBetween(bodies[i]->rotation(), bodies[i + 1]->rotation());
    }

    std::vector<RigidBody*> bodies;
};

class DriveChain : public PhysicsFixture, public ::testing::WithParamInterface<ChainCase> {
protected:
    DriveChain() { PhysicsWorld::of(engine).setExactJointTrees(true); }
};

TEST_P(DriveChain, SteadyTorqueBendsEachJointAsItsSpringOrLimitSays) {
    const ChainCase c = GetParam();
    Chain chain(engine, c);
    steps(2);

    // One free link on a parent that holds still turns about its pivot like
    // a single body on the exact backward-Euler spring-damper:
    // v' = (v + h·τ/I − h·k·e/I) / (1 + (h²k + hc)/I).
    const bool single = c.links == 1 && c.limitDegrees == 0;
    const double inertia = Chain::kLinkMass * (0.2 * 0.2 + 0.18 * 0.18) / 12.0 +
                           Chain::kLinkMass * 0.1 * 0.1; // about the pivot
    double angle = 0, rate = 0, worstApproach = 0;
    for (int i = 0; i < 150; ++i) {
        rate = (rate + kStep * (kTorque - c.spring * angle) / inertia) /
               (1 + (kStep * kStep * c.spring + kStep * c.damper) / inertia);
        angle += kStep * rate;
        chain.bodies.back()->addTorque(Vec3(kTorque, 0, 0));
        steps(1);
        if (single) worstApproach = std::max(worstApproach, std::abs(chain.bend(0) - angle));
    }
    const double wanted = c.settled();
    if (single) {
        RecordProperty("worstApproachDeg", std::to_string(worstApproach * kRad2Deg));
        EXPECT_LT(worstApproach, 0.02 * wanted) << c.name;
    }
    for (int j = 0; j < c.links; ++j) {
        double bend = chain.bend(j);
        RecordProperty("bendDeg" + std::to_string(j), std::to_string(bend * kRad2Deg));
        EXPECT_NEAR(bend, wanted, 0.1 * wanted)
            << c.name << " joint " << j << ": " << bend * kRad2Deg << "° for " << wanted * kRad2Deg
            << "°";
    }
    // The fixed joint holds the parent too.
    EXPECT_LT(angleBetween(chain.bodies[0]->rotation(), kIdentity), 0.1f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Parents, DriveChain,
    ::testing::Values(
        ChainCase{"Kinematic", 0, 1}, ChainCase{"Heavy", 10, 1}, ChainCase{"Light", 1, 1},
        ChainCase{"HeavyThreeLinks", 10, 3}, ChainCase{"LightFourLinks", 1, 4},
        // Below its force limit a drive is the same spring.
        ChainCase{
            .name = "ForceLimitedThreeLinks", .parentMass = 10, .links = 3, .maximumForce = 5000},
        // Weak drives: the limits take the torque.
        ChainCase{.name = "ThreeLinksOnTheirLimits",
                  .parentMass = 10,
                  .links = 3,
                  .spring = 500,
                  .damper = 50,
                  .limitDegrees = 5}),
    [](const ::testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

// The heavy three-link chain with its top link also pinned to the world, so
// that the joints close a loop, and the torque on the middle link: the share
// each joint carries depends on all of them. Returns the parent's tilt and
// each joint's bend once settled.
std::vector<double> settledLoop(int iterations) {
    Engine engine(1);
    PhysicsWorld::of(engine).setSolverIterations(iterations);
    PhysicsWorld::of(engine).setExactJointTrees(true);
    Chain chain(engine, {"Loop", 10, 3});
    auto& pin = chain.bodies.back()->object().addComponent<ConfigurableJoint>();
    pin.xMotion = pin.yMotion = pin.zMotion = JointMotion::Locked;
    pin.anchor = Vec3(0, Chain::kLinkHeight / 2, 0);
    for (int i = 0; i < 150; ++i) {
        chain.bodies[2]->addTorque(Vec3(kTorque, 0, 0));
        engine.run(kStep, kStep);
    }
    std::vector<double> out{pitchBetween(kIdentity, chain.bodies[0]->rotation())};
    for (int j = 0; j < 3; ++j) out.push_back(chain.bend(j));
    return out;
}

TEST(DriveLoop, SettlesWhereTheSolverRunToConvergencePutsIt) {
    const std::vector<double> got = settledLoop(20);
    const std::vector<double> converged = settledLoop(2000);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], converged[i], 0.05 * kStatic)
            << "angle " << i << ": " << got[i] * kRad2Deg << "° for " << converged[i] * kRad2Deg
            << "°";
}

TEST_F(PhysicsFixture, StandingRagdollsLowerBodyHoldsATorqueBySpringAlone) {
    // The lower body sits between the hips, the trunk and the arms, and the
    // hips on the legs and the root drive: every one of its neighbours is
    // jointed and the feet are on the ground.
    PhysicsWorld::of(engine).setExactJointTrees(true);
    CrudeRagdoll r = CrudeRagdoll::build(engine, Vec3(0), kBrawlkinLayer);
    steps(50);
    RigidBody& hips = *r.parts[0];
    RigidBody& lower = *r.parts[1];
    const double before = pitchBetween(hips.rotation(), lower.rotation());
    for (int i = 0; i < 150; ++i) {
        lower.addTorque(Vec3(kTorque, 0, 0));
        steps(1);
    }
    const double bend = pitchBetween(hips.rotation(), lower.rotation()) - before;
    RecordProperty("bendDeg", std::to_string(bend * kRad2Deg));
    // Gravity on the trunk above adds a little, well under the margin.
    EXPECT_NEAR(bend, kStatic, 0.1 * kStatic) << bend * kRad2Deg << "°";
    EXPECT_GT(r.head().position().y, 1.69f);
}

} // namespace
} // namespace bk::test
