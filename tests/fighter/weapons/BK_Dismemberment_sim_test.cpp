/*
 * Cuts parts off a simulated fighter and checks what comes away, what goes limp, whether the
 * fighter dies and how the pieces behave afterwards. The fixture settles a fighter and hands its
 * dismemberment component a fresh container; a part counts as off once its transform lies under
 * that container. A table pairs cuts with the parts they carry, and the first test walks it with a
 * new fighter for each row. The other tests call cuts directly, then step time, because results
 * such as death from several lost limbs appear only when the simulation runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

using Cut = BK_Dismemberment::Cut;
using Sever = void (BK_Dismemberment::*)();

// Registry indices of the parts (BK_Player::kJointRecords, partBodies()).
enum Part { Root, Lower, Upper, Head, ArmL, ArmR, HandL, HandR, LegL, LegR, FootL, FootR };

// A fighter standing on the ground, settled, with a container of its own
// for what it loses.
class Dismember : public FighterFixture {
protected:
    Dismember() { settle(); }
    // A whole fighter in place of the last one (and its pieces).
    void fresh(const Vec3& at = Vec3(0)) {
        // Severed pieces hang under the container and not under the fighter, so both have to be
        // destroyed or the last row's pieces would stay in the world.
        engine.destroy(*fighter);
        engine.destroy(container->object());
        steps(1);
        fighter = &spawnFighter(at);
        // cut() reads through deps, so deps must point at the new fighter before settle() uses it;
        // the old pointer belongs to a destroyed object.
        deps = fighter->getComponent<BK_Dependencies>();
        settle();
    }
    void settle() {
        SceneObject& c = engine.createObject("Severed");
        // The container is assigned before any cut is made, and the same transform is kept in the
        // fixture, because off() compares parts against it.
        cut().dismemberContainer = &c.transform();
        container = &c.transform();
        steps(25);
    }
    BK_Dismemberment& cut() const { return *deps->dismember; }
    RigidBody& body(int part) const { return *player().partBodies()[std::size_t(part)]; }
    // The registry holds pointers to members, so one index picks the joint out of whichever
    // fighter player() returns at the moment. The index has to agree with the order of
    // partBodies(), which body() uses.
    ConfigurableJoint& joint(int part) const {
        return *(player().*BK_Player::kJointRecords[std::size_t(part)].joint);
    }
    // This is the drive stored on the player, as opposed to the live slerpDrive on the joint. A
    // cut has to zero both, or a later recovery could bring the strength back.
    const JointDrive& record(int part) const {
        return player().*BK_Player::kJointRecords[std::size_t(part)].record;
    }
    // Parts carried along count too: after a left arm cut this holds for HandL as well as for
    // ArmL.
    bool off(int part) const { return body(part).transform().isChildOf(*container); }
    // Both values must be exactly zero; a drive that has lost its spring but still damps is not
    // limp.
    bool limp(const JointDrive& d) const { return d.spring == 0 && d.damper == 0; }

    Transform* container = nullptr;
};

// The table of cuts: what comes off, and whether it kills.
struct Row {
    const char* name;
    Sever op;
    // Serves twice: as the key for cutsAsked() and as the index of the only wound pair that may
    // show.
    Cut cut;
    int part;
    // Lists the cut part itself and everything that hangs from it. A part left out of the list is
    // checked to have stayed on the fighter.
    std::vector<int> piece;
    bool kills;
};

// The pieces follow the body's chain outwards from Root. The lower body cut takes the whole trunk,
// head and arms, while legs and feet stay with Root; the upper body cut takes the same set less
// Lower.
const Row kRows[] = {
    {"lower body",
     &BK_Dismemberment::BodyLowerSever,
     Cut::BodyLower,
     Lower,
     {Lower, Upper, Head, ArmL, HandL, ArmR, HandR},
     true},
    {"upper body",
     &BK_Dismemberment::BodyUpperSever,
     Cut::BodyUpper,
     Upper,
     {Upper, Head, ArmL, HandL, ArmR, HandR},
     true},
    {"head", &BK_Dismemberment::HeadSever, Cut::Head, Head, {Head}, true},
    {"left arm", &BK_Dismemberment::ArmLeftSever, Cut::ArmLeft, ArmL, {ArmL, HandL}, false},
    {"right arm", &BK_Dismemberment::ArmRightSever, Cut::ArmRight, ArmR, {ArmR, HandR}, false},
    {"left hand", &BK_Dismemberment::HandLeftSever, Cut::HandLeft, HandL, {HandL}, false},
    {"right hand", &BK_Dismemberment::HandRightSever, Cut::HandRight, HandR, {HandR}, false},
    {"left leg", &BK_Dismemberment::LegLeftSever, Cut::LegLeft, LegL, {LegL, FootL}, false},
    {"right leg", &BK_Dismemberment::LegRightSever, Cut::LegRight, LegR, {LegR, FootR}, false},
    {"left foot", &BK_Dismemberment::FootLeftSever, Cut::FootLeft, FootL, {FootL}, false},
    {"right foot", &BK_Dismemberment::FootRightSever, Cut::FootRight, FootR, {FootR}, false},
};

// A new fighter for each row keeps the counts clean: one cut asked, one joint fewer and one pair
// of wounds are true only if no earlier cut is still in effect.
TEST_F(Dismember, EveryCutDoesWhatItsRowSays) {
    for (const Row& row : kRows) {
        fresh();
        SCOPED_TRACE(row.name);
        PhysicsWorld& world = PhysicsWorld::of(engine);
        // Taken after the fighter has settled and before the cut, so the difference of one below
        // is due to this cut alone.
        const int jointsBefore = world.jointCount();
        (cut().*row.op)();
        steps(1);

        EXPECT_EQ(state().isAlive, !row.kills);
        EXPECT_EQ(cut().cutsAsked(row.cut), 1);
        // Only the cut part's joint lets go, and it leaves the world.
        EXPECT_FALSE(joint(row.part).connectedBody);
        EXPECT_FALSE(joint(row.part).enabled());
        EXPECT_EQ(world.jointCount(), jointsBefore - 1);
        // Just the part that was cut loses its detector. With a left arm cut, ArmL has none while
        // HandL, lying in the same piece, keeps its own.
        EXPECT_EQ(body(row.part).object().getComponent<BK_ImpactDetect>(), nullptr);
        // Starts at 1 because Root is the part the others hang from, and no row lists it in a
        // piece.
        for (int part = 1; part < BK_Player::kPartCount; ++part) {
            const bool inPiece =
                std::find(row.piece.begin(), row.piece.end(), part) != row.piece.end();
            SCOPED_TRACE(body(part).object().name);
            EXPECT_EQ(off(part), inPiece);
            if (inPiece) {
                EXPECT_TRUE(limp(record(part)));
                EXPECT_TRUE(limp(joint(part).slerpDrive));
            }
            if (part != row.part) {
                // The parts carried by the cut one stay joined to it.
                EXPECT_TRUE(joint(part).connectedBody);
                EXPECT_NE(body(part).object().getComponent<BK_ImpactDetect>(), nullptr);
            }
            // Nothing that stays on goes limp for good.
            if (!inPiece) {
                // Only the stored record is checked for parts that stay on, since killing rows
                // pass through here too and the live drive is not what this line promises.
                EXPECT_FALSE(limp(record(part)));
            }
        }
        // Its own two wounds show, no others.
        for (int c = 0; c < BK_Dismemberment::kCutCount; ++c)
            for (auto field :
                 {BK_Dismemberment::kWounds[c].self, BK_Dismemberment::kWounds[c].other})
                EXPECT_EQ((cut().*field)->activeSelf(), c == row.cut);
    }
}

// Losses that the body watch turns into death, and those it does not.
TEST_F(Dismember, EnoughLimbsLostKillTheFighterAtTheEndOfTheFrame) {
    // Dying and moving are judged apart: losing both hands and both feet kills yet leaves movement
    // enabled, while losing both legs stops movement without killing. In the last case the left
    // foot is still joined to its cut leg, so it is not a lost foot, and one lost leg does not
    // stop movement.
    const struct {
        const char* what;
        std::vector<Sever> cuts;
        bool dies, moves;
    } cases[] = {
        {"both hands and both feet",
         {&BK_Dismemberment::HandLeftSever, &BK_Dismemberment::HandRightSever,
          &BK_Dismemberment::FootLeftSever, &BK_Dismemberment::FootRightSever},
         true,
         true},
        // The hands are still joined to the cut arms.
        {"both arms and both feet",
         {&BK_Dismemberment::ArmLeftSever, &BK_Dismemberment::ArmRightSever,
          &BK_Dismemberment::FootLeftSever, &BK_Dismemberment::FootRightSever},
         false,
         true},
        {"both legs",
         {&BK_Dismemberment::LegLeftSever, &BK_Dismemberment::LegRightSever},
         false,
         false},
        {"both legs and both arms",
         {&BK_Dismemberment::LegLeftSever, &BK_Dismemberment::LegRightSever,
          &BK_Dismemberment::ArmLeftSever, &BK_Dismemberment::ArmRightSever},
         true,
         false},
        {"both legs and both hands",
         {&BK_Dismemberment::LegLeftSever, &BK_Dismemberment::LegRightSever,
          &BK_Dismemberment::HandLeftSever, &BK_Dismemberment::HandRightSever},
         true,
         false},
        {"one leg, both hands and a foot",
         {&BK_Dismemberment::LegLeftSever, &BK_Dismemberment::HandLeftSever,
          &BK_Dismemberment::HandRightSever, &BK_Dismemberment::FootRightSever},
         false,
         true},
    };
    for (const auto& c : cases) {
        fresh();
        SCOPED_TRACE(c.what);
        for (Sever op : c.cuts) (cut().*op)();
        // None of these cuts kills by itself.
        EXPECT_TRUE(state().isAlive);
        // The combined loss is judged inside this step. For both hands and both feet, isAlive is
        // still true just before it and false just after.
        steps(1);
        EXPECT_EQ(!state().isAlive, c.dies);
        EXPECT_EQ(controller().enableMove, c.moves);
        EXPECT_EQ(controller().enableJump, c.moves);
    }
}

// Death by the head is immediate, with no step between the cut and the check, but the stars need
// one step to go. The knocked-out flag stays set after death.
TEST_F(Dismember, TheHeadKillsAtOnceAndTakesTheStarsWithIt) {
    state().impactDir = {0, 0, -1};
    state().KnockedOut();
    ASSERT_TRUE(state().knockedOutStars);
    cut().HeadSever();
    EXPECT_FALSE(state().isAlive);
    EXPECT_TRUE(state().isKnockedOut);
    steps(1);
    EXPECT_FALSE(state().knockedOutStars);
    // Dead stays dead: the state no longer gets up.
    steps(200);
    EXPECT_FALSE(state().balanced);
}

// The arm is cut before the knock-out, so the recovery that restores the joints' strength has to
// pass over it. The right arm is the control: its spring returning to armRightSpring shows that
// the recovery did run.
TEST_F(Dismember, ACutArmStaysLimpThroughAKnockOutsRecovery) {
    cut().ArmLeftSever();
    state().impactDir = {0, 0, -1};
    state().KnockedOut();
    // Ends as soon as the fighter is balanced, or after 400 steps, which is 8 s; the assertion
    // after it tells the two apart.
    for (int i = 0; i < 400 && !state().balanced; ++i) steps(1);
    ASSERT_TRUE(state().balanced) << "the fighter never got up";
    EXPECT_TRUE(limp(joint(ArmL).slerpDrive));
    EXPECT_TRUE(limp(joint(HandL).slerpDrive));
    EXPECT_FALSE(limp(joint(ArmR).slerpDrive));
    EXPECT_EQ(joint(ArmR).slerpDrive.spring, player().armRightSpring);
}

TEST_F(Dismember, ACutSoundsOnceWhereItHappens) {
    // Finds sources by their clip, so it picks out cutting sounds whatever object plays them.
    auto cutSounds = [&] {
        std::vector<AudioSource*> out;
        for (AudioSource* a : engine.findComponents<AudioSource>())
            for (const Clip& c : deps->sound->dismemberSounds)
                if (a->clip == c) out.push_back(a);
        return out;
    };
    ASSERT_TRUE(cutSounds().empty());
    // Read before the cut, while the arm is still in place, to give the point the sound is
    // measured against.
    const Vec3 shoulder = body(ArmL).position();
    cut().ArmLeftSever();
    const std::vector<AudioSource*> sounds = cutSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_LT(glm::distance(sounds[0]->transform().position(), shoulder), 0.05f);
}

TEST_F(Dismember, TheToeCapGoesWithItsFoot) {
    RigidBody& shoe = *controller().leftShoe;
    // Kept in the foot's own coordinates, so the later comparison holds however far the severed
    // foot has fallen or turned.
    const Vec3 inFoot = body(FootL).transform().inverseTransformPoint(shoe.position());
    cut().FootLeftSever();
    steps(100);
    EXPECT_TRUE(shoe.transform().isChildOf(body(FootL).transform()));
    EXPECT_EQ(shoe.object().getComponent<BK_ImpactDetect>(), nullptr);
    const Vec3 now = body(FootL).transform().inverseTransformPoint(shoe.position());
    EXPECT_LT(glm::distance(now, inFoot), 0.03f);
    // The other foot keeps its cap's detector.
    EXPECT_NE(controller().rightShoe->object().getComponent<BK_ImpactDetect>(), nullptr);
}

TEST_F(Dismember, ACutArmLiesApartFromTheBodyItCameFrom) {
    cut().ArmLeftSever();
    steps(150);
    // On the floor, not hanging on: the piece drops away from the shoulder.
    EXPECT_LT(body(ArmL).position().y, 0.4f);
    // Height alone would also pass if the whole fighter had collapsed with its arm on; the
    // distance shows that the two are apart.
    EXPECT_GT(glm::distance(body(ArmL).position(), body(Upper).position()), 0.3f);
}

// Off the ground's edge (it spans x from -20 to 20): the fighter falls with
// nowhere to be put back, its arm cut off on the way down.
TEST_F(Dismember, ACutPieceFallsAsOneAndIsHiddenBelowTwentyMetres) {
    // Five metres beyond the edge at x = 20, so nothing lies beneath the fighter.
    fresh({25, 1, 0});
    cut().ArmLeftSever();
    float widest = 0;
    const ConfigurableJoint& elbow = joint(HandL);
    // Keeps the widest gap seen at the elbow joint, so that a hand which parts from the arm for a
    // single step still counts. The loop stops once the arm is hidden.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        if (!body(ArmL).object().activeSelf()) break;
        if (auto a = elbow.worldAnchors())
            widest = std::max(widest, glm::distance(a->onBody, a->onConnected));
    }
    EXPECT_LT(widest, 0.03f) << "the hand came away from the arm it hangs on";
    steps(5);
    // activeSelf reads each object's own flag, so the hand has to be switched off itself and not
    // merely lie under a hidden arm.
    EXPECT_FALSE(body(ArmL).object().activeSelf());
    EXPECT_FALSE(body(HandL).object().activeSelf());
    // The parts still on the fighter are left alone, at any depth.
    EXPECT_LT(body(Root).position().y, -20);
    // activeInHierarchy would also turn false if a parent were switched off, so this covers the
    // fighter as a whole.
    EXPECT_TRUE(body(Root).object().activeInHierarchy());
    EXPECT_TRUE(body(ArmR).object().activeInHierarchy());
}

} // namespace
} // namespace bk::test
