#include "fighter/weapons/BK_Dismemberment.h"

#include <initializer_list>

#include "fighter/FighterLinks.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {

// Registry indices of the parts (BK_Player::kJointRecords, partBodies()).
enum Part { Root, Lower, Upper, HeadPart, ArmL, ArmR, HandL, HandR, LegL, LegR, FootL, FootR };

// One cut: the part whose joint lets go, the parts that go with it (their
// records emptied and their objects moved, in this order, the cut part
// first), and whether it kills.
struct CutRow {
    Part part;
    std::initializer_list<Part> piece;
    bool kills;
};

// The legs hang from the root, not the lower body, so a trunk cut leaves
// them standing.
const CutRow kCuts[BK_Dismemberment::kCutCount] = {
    {Lower, {Lower, Upper, HeadPart, ArmL, HandL, ArmR, HandR}, true},
    {Upper, {Upper, HeadPart, ArmL, HandL, ArmR, HandR}, true},
    {HeadPart, {HeadPart}, true},
    {ArmL, {ArmL, HandL}, false},
    {ArmR, {ArmR, HandR}, false},
    {HandL, {HandL}, false},
    {HandR, {HandR}, false},
    {LegL, {LegL, FootL}, false},
    {LegR, {LegR, FootR}, false},
    {FootL, {FootL}, false},
    {FootR, {FootR}, false},
};

ConfigurableJoint& jointOf(BK_Player& p, Part part) {
    return *(p.*BK_Player::kJointRecords[part].joint);
}

bool cut(BK_Player& p, Part part) {
    return !jointOf(p, part).connectedBody;
}

void destroyDetector(Engine& engine, SceneObject& o) {
    if (auto* d = o.getComponent<BK_ImpactDetect>()) engine.destroy(*d);
}

} // namespace

const BK_Dismemberment::WoundPair BK_Dismemberment::kWounds[kCutCount] = {
    {&BK_Dismemberment::bodyLowerSelfWound, &BK_Dismemberment::bodyLowerOtherWound},
    {&BK_Dismemberment::bodyUpperSelfWound, &BK_Dismemberment::bodyUpperOtherWound},
    {&BK_Dismemberment::headSelfWound, &BK_Dismemberment::headOtherWound},
    {&BK_Dismemberment::armLeftSelfWound, &BK_Dismemberment::armLeftOtherWound},
    {&BK_Dismemberment::armRightSelfWound, &BK_Dismemberment::armRightOtherWound},
    {&BK_Dismemberment::handLeftSelfWound, &BK_Dismemberment::handLeftOtherWound},
    {&BK_Dismemberment::handRightSelfWound, &BK_Dismemberment::handRightOtherWound},
    {&BK_Dismemberment::legLeftSelfWound, &BK_Dismemberment::legLeftOtherWound},
    {&BK_Dismemberment::legRightSelfWound, &BK_Dismemberment::legRightOtherWound},
    {&BK_Dismemberment::footLeftSelfWound, &BK_Dismemberment::footLeftOtherWound},
    {&BK_Dismemberment::footRightSelfWound, &BK_Dismemberment::footRightOtherWound},
};

void BK_Dismemberment::onCreate() {
    if (!dismemberContainer)
        dismemberContainer = FighterLinks::of(engine()).containers().dismemberContainer;
}

int BK_Dismemberment::cutsAsked() const {
    int n = 0;
    for (int a : asked_) n += a;
    return n;
}

int BK_Dismemberment::partsLost() const {
    int n = 0;
    for (const RigidBody* b : dependencies->player->partBodies()) n += b && cutOff(b->transform());
    return n;
}

Transform& BK_Dismemberment::container() {
    if (!dismemberContainer)
        dismemberContainer = &engine().createObject("Dismember_Container").transform();
    return *dismemberContainer;
}

void BK_Dismemberment::sever(Cut c) {
    ++asked_[c];
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_State& state = *deps.state;
    const CutRow& row = kCuts[c];
    const auto bodies = p.partBodies();

    if (row.kills) {
        state.isAlive = false;
        state.RagdollMode();
    }

    destroyDetector(engine(), bodies[row.part]->object());
    // A toe cap strikes as its foot does; off the body it strikes no more.
    BK_Controller& ctrl = *deps.controller;
    for (Part part : row.piece) {
        RigidBody* shoe = part == FootL   ? ctrl.leftShoe.get()
                          : part == FootR ? ctrl.rightShoe.get()
                                          : nullptr;
        if (shoe) destroyDetector(engine(), shoe->object());
    }

    // Every later restore of a part's own record finds it empty.
    for (Part part : row.piece) {
        const BK_Player::JointRecord& r = BK_Player::kJointRecords[part];
        p.*r.record = p.noJointDrive;
        (p.*r.joint)->slerpDrive = p.*r.record;
    }

    ConfigurableJoint& joint = jointOf(p, row.part);
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Free;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = JointMotion::Free;
    joint.connectedBody.reset();
    // Out of the world as well, so that nothing of the tie is left: no
    // constraint to the world, no place in the body's tree of joints. The
    // piece then collides with the body it came from like anything else.
    joint.setEnabled(false);

    // The parts carried by the cut one keep their joints to it and fall with it.
    Transform& into = container();
    for (Part part : row.piece) bodies[part]->transform().setParent(&into, true);

    for (auto field : {kWounds[c].self, kWounds[c].other})
        if (SceneObject* w = (this->*field).get()) w->setActive(true);

    if (row.kills)
        if (SceneObject* stars = state.knockedOutStars.get()) engine().destroy(*stars);
}

void BK_Dismemberment::onDestroy() {
    const Transform* c = dismemberContainer.get();
    BK_Dependencies* deps = dependencies.get();
    BK_Player* p = deps ? deps->player.get() : nullptr;
    if (!c || !p) return;
    for (RigidBody* b : p->partBodies())
        if (b && b->transform().isChildOf(*c)) engine().destroy(b->object());
}

void BK_Dismemberment::onAfterFrame() {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_Controller& ctrl = *deps.controller;
    const bool legs = cut(p, LegL) && cut(p, LegR);
    if (legs && ctrl.enableMove && ctrl.enableJump) {
        ctrl.enableMove = false;
        ctrl.enableJump = false;
    }
    // A hand still joined to a cut arm is not itself cut: both arms and both
    // feet leave the fighter alive.
    const bool arms = cut(p, ArmL) && cut(p, ArmR);
    const bool hands = cut(p, HandL) && cut(p, HandR);
    const bool feet = cut(p, FootL) && cut(p, FootR);
    if ((legs && arms) || (legs && hands) || (feet && hands)) {
        BK_State& state = *deps.state;
        if (state.isAlive) {
            state.isAlive = false;
            state.RagdollMode();
        }
    }
}

void BK_Dismemberment::BodyLowerSever() {
    sever(BodyLower);
}
void BK_Dismemberment::BodyUpperSever() {
    sever(BodyUpper);
}
void BK_Dismemberment::HeadSever() {
    sever(Head);
}
void BK_Dismemberment::ArmLeftSever() {
    sever(ArmLeft);
}
void BK_Dismemberment::ArmRightSever() {
    sever(ArmRight);
}
void BK_Dismemberment::HandLeftSever() {
    sever(HandLeft);
}
void BK_Dismemberment::HandRightSever() {
    sever(HandRight);
}
void BK_Dismemberment::LegLeftSever() {
    sever(LegLeft);
}
void BK_Dismemberment::LegRightSever() {
    sever(LegRight);
}
void BK_Dismemberment::FootLeftSever() {
    sever(FootLeft);
}
void BK_Dismemberment::FootRightSever() {
    sever(FootRight);
}

} // namespace bk
