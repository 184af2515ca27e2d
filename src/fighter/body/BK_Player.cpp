#include "fighter/body/BK_Player.h"

#include <limits>

namespace bk {

namespace {

JointDrive record(float spring, float damper) {
    JointDrive d;
    d.spring = spring;
    d.damper = damper;
    d.maximumForce = std::numeric_limits<float>::infinity();
    return d;
}

} // namespace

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

    rootJoint->slerpDrive = rootJointDrive;
    bodyLowerJoint->slerpDrive = bodyLowerJointDrive;
    bodyUpperJoint->slerpDrive = bodyUpperJointDrive;
    headJoint->slerpDrive = headJointDrive;
    armLeftJoint->slerpDrive = armLeftJointDrive;
    armRightJoint->slerpDrive = armRightJointDrive;
    handLeftJoint->slerpDrive = handLeftJointDrive;
    handRightJoint->slerpDrive = handRightJointDrive;
    legLeftJoint->slerpDrive = legLeftJointDrive;
    legRightJoint->slerpDrive = legRightJointDrive;
    footLeftJoint->slerpDrive = footLeftJointDrive;
    footRightJoint->slerpDrive = footRightJointDrive;

    jointContainer.push_back(rootJoint);
    jointContainer.push_back(bodyLowerJoint);
    jointContainer.push_back(bodyUpperJoint);
    jointContainer.push_back(headJoint);
    jointContainer.push_back(armLeftJoint);
    jointContainer.push_back(armRightJoint);
    jointContainer.push_back(handLeftJoint);
    jointContainer.push_back(handRightJoint);
    jointContainer.push_back(legLeftJoint);
    jointContainer.push_back(legRightJoint);
    jointContainer.push_back(footLeftJoint);
    jointContainer.push_back(footRightJoint);

    playerJoints = std::vector<Handle<ConfigurableJoint>>(jointContainer.size());
    for (std::size_t i = 0; i < jointContainer.size(); ++i) playerJoints[i] = jointContainer[i];
}

} // namespace bk
