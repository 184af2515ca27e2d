/*
 * Turns the plain spring and damper numbers of one fighter into drive records and puts them on its
 * joints. A static table pairs each part joint with the record that is its own, and both the
 * assignment of drives and the joint list are made by walking it. The table's order therefore
 * becomes the order of the list. The records have to be filled before they are handed out, which
 * is the sequence onCreate keeps.
 */
#include "fighter/body/BK_Player.h"

#include <limits>

namespace bk {

namespace {

// The force limit is infinite, so spring and damper alone decide how hard a joint is driven.
JointDrive record(float spring, float damper) {
    JointDrive d;
    d.spring = spring;
    d.damper = damper;
    d.maximumForce = std::numeric_limits<float>::infinity();
    return d;
}

} // namespace

// Holds pointers to members, so one table serves every fighter. A row's position is the part's
// index, and partBodies lists its bodies by hand in the same order, so change both together.
const std::array<BK_Player::JointRecord, BK_Player::kPartCount> BK_Player::kJointRecords = {{
    {&BK_Player::rootJoint, &BK_Player::rootJointDrive},
    {&BK_Player::bodyLowerJoint, &BK_Player::bodyLowerJointDrive},
    {&BK_Player::bodyUpperJoint, &BK_Player::bodyUpperJointDrive},
    {&BK_Player::headJoint, &BK_Player::headJointDrive},
    {&BK_Player::armLeftJoint, &BK_Player::armLeftJointDrive},
    {&BK_Player::armRightJoint, &BK_Player::armRightJointDrive},
    {&BK_Player::handLeftJoint, &BK_Player::handLeftJointDrive},
    {&BK_Player::handRightJoint, &BK_Player::handRightJointDrive},
    {&BK_Player::legLeftJoint, &BK_Player::legLeftJointDrive},
    {&BK_Player::legRightJoint, &BK_Player::legRightJointDrive},
    {&BK_Player::footLeftJoint, &BK_Player::footLeftJointDrive},
    {&BK_Player::footRightJoint, &BK_Player::footRightJointDrive},
}};

void BK_Player::giveJointsTheirRecords() {
    // Replaces whatever drive a joint has, a pose preset included. Each joint handle is
    // dereferenced, so all twelve must be set.
    for (const JointRecord& j : kJointRecords) (this->*j.joint)->slerpDrive = this->*j.record;
}

std::array<RigidBody*, BK_Player::kPartCount> BK_Player::partBodies() const {
    return {rootPhysics.get(),     bodyLowerPhysics.get(), bodyUpperPhysics.get(),
            headPhysics.get(),     armLeftPhysics.get(),   armRightPhysics.get(),
            handLeftPhysics.get(), handRightPhysics.get(), legLeftPhysics.get(),
            legRightPhysics.get(), footLeftPhysics.get(),  footRightPhysics.get()};
}

void BK_Player::onCreate() {
    noJointDrive = record(noSpring, noDamper);
    rootJointDrive = record(rootSpring, rootDamper);
    bodyLowerJointDrive = record(bodyLowerSpring, bodyLowerDamper);
    bodyUpperJointDrive = record(bodyUpperSpring, bodyUpperDamper);
    headJointDrive = record(headSpring, headDamper);
    armLeftJointDrive = record(armLeftSpring, armLeftDamper);
    armRightJointDrive = record(armRightSpring, armRightDamper);
    handLeftJointDrive = record(handLeftSpring, handLeftDamper);
    handRightJointDrive = record(handRightSpring, handRightDamper);
    legLeftJointDrive = record(legLeftSpring, legLeftDamper);
    legRightJointDrive = record(legRightSpring, legRightDamper);
    footLeftJointDrive = record(footLeftSpring, footLeftDamper);
    footRightJointDrive = record(footRightSpring, footRightDamper);
    armsPoseJointDrive = record(armsPoseSpring, armsPoseDamper);
    armsRelaxJointDrive = record(armsRelaxSpring, armsRelaxDamper);
    bodyPoseJointDrive = record(bodyPoseSpring, bodyPoseDamper);
    grabJointDrive = record(grabSpring, grabDamper);
    ragdollJointDrive = record(ragdollSpring, ragdollDamper);

    // Has to follow the assignments above, or the joints would receive unfilled records.
    giveJointsTheirRecords();

    for (const JointRecord& j : kJointRecords) jointContainer.push_back(this->*j.joint);

    playerJoints = std::vector<Handle<ConfigurableJoint>>(jointContainer.size());
    for (std::size_t i = 0; i < jointContainer.size(); ++i) playerJoints[i] = jointContainer[i];
}

} // namespace bk
