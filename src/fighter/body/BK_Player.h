#pragma once
#include <array>
#include <vector>

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/JointDrive.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"

namespace bk {

// The part registry of one fighter: the twelve parts with their bodies,
// joints and drive strengths, the named drive presets, and the joints in
// registry order. At creation it turns the strengths into drive records and
// gives every joint its own record, before any fighter component starts.
class BK_Player : public Component {
public:
    static constexpr int kPartCount = 12;

    // The container object's body; its position is where the fighter is.
    Handle<RigidBody> playerContainer;

    Handle<RigidBody> rootPhysics;
    Handle<ConfigurableJoint> rootJoint;
    float rootSpring = 60000;
    float rootDamper = 1000;

    Handle<RigidBody> bodyLowerPhysics;
    Handle<ConfigurableJoint> bodyLowerJoint;
    float bodyLowerSpring = 15000;
    float bodyLowerDamper = 1000;

    Handle<RigidBody> bodyUpperPhysics;
    Handle<ConfigurableJoint> bodyUpperJoint;
    float bodyUpperSpring = 10000;
    float bodyUpperDamper = 1000;

    Handle<RigidBody> headPhysics;
    Handle<ConfigurableJoint> headJoint;
    float headSpring = 500;
    float headDamper = 100;

    Handle<RigidBody> armLeftPhysics;
    Handle<ConfigurableJoint> armLeftJoint;
    float armLeftSpring = 5000;
    float armLeftDamper = 500;

    Handle<RigidBody> armRightPhysics;
    Handle<ConfigurableJoint> armRightJoint;
    float armRightSpring = 5000;
    float armRightDamper = 500;

    Handle<RigidBody> handLeftPhysics;
    Handle<ConfigurableJoint> handLeftJoint;
    float handLeftSpring = 5000;
    float handLeftDamper = 500;

    Handle<RigidBody> handRightPhysics;
    Handle<ConfigurableJoint> handRightJoint;
    float handRightSpring = 5000;
    float handRightDamper = 500;

    Handle<RigidBody> legLeftPhysics;
    Handle<ConfigurableJoint> legLeftJoint;
    float legLeftSpring = 30000;
    float legLeftDamper = 1000;

    Handle<RigidBody> legRightPhysics;
    Handle<ConfigurableJoint> legRightJoint;
    float legRightSpring = 30000;
    float legRightDamper = 1000;

    Handle<RigidBody> footLeftPhysics;
    Handle<ConfigurableJoint> footLeftJoint;
    float footLeftSpring = 30000;
    float footLeftDamper = 1000;

    Handle<RigidBody> footRightPhysics;
    Handle<ConfigurableJoint> footRightJoint;
    float footRightSpring = 30000;
    float footRightDamper = 1000;

    float armsPoseSpring = 30000;
    float armsPoseDamper = 1000;
    float armsRelaxSpring = 500;
    float armsRelaxDamper = 100;
    float bodyPoseSpring = 30000;
    float bodyPoseDamper = 1000;
    float grabSpring = 1500;
    float grabDamper = 250;
    float ragdollSpring = 500;
    float ragdollDamper = 50;
    float noSpring = 0;
    float noDamper = 0;

    JointDrive noJointDrive;
    JointDrive rootJointDrive;
    JointDrive bodyLowerJointDrive;
    JointDrive bodyUpperJointDrive;
    JointDrive headJointDrive;
    JointDrive armLeftJointDrive;
    JointDrive armRightJointDrive;
    JointDrive handLeftJointDrive;
    JointDrive handRightJointDrive;
    JointDrive legLeftJointDrive;
    JointDrive legRightJointDrive;
    JointDrive footLeftJointDrive;
    JointDrive footRightJointDrive;
    JointDrive armsPoseJointDrive;
    JointDrive armsRelaxJointDrive;
    JointDrive bodyPoseJointDrive;
    JointDrive grabJointDrive;
    JointDrive ragdollJointDrive;

    // The twelve part joints in registry order; the first is the root's.
    std::vector<Handle<ConfigurableJoint>> playerJoints;

    // A part joint and the drive record that is its own.
    struct JointRecord {
        Handle<ConfigurableJoint> BK_Player::*joint;
        JointDrive BK_Player::*record;
    };
    // Every part joint with its record, in registry order.
    static const std::array<JointRecord, kPartCount> kJointRecords;

    // Gives every part joint its own drive record.
    void giveJointsTheirRecords();
    // The twelve part bodies in registry order, the root first.
    std::array<RigidBody*, kPartCount> partBodies() const;

    void onCreate() override;

private:
    std::vector<Handle<ConfigurableJoint>> jointContainer;
};

} // namespace bk
