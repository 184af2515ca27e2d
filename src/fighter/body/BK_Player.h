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
    /// Parts of one fighter.
    static constexpr int kPartCount = 12;

    /// The container object's body; its position is where the fighter is.
    Handle<RigidBody> playerContainer;

    /// Body of the pelvis, the root part.
    Handle<RigidBody> rootPhysics;
    /// Holds the root upright and turned to its facing, against the world.
    Handle<ConfigurableJoint> rootJoint;
    /// Its drive's spring, N·m/rad.
    float rootSpring = 60000;
    /// Its drive's damper, N·m·s/rad.
    float rootDamper = 1000;

    /// Body of the lower trunk.
    Handle<RigidBody> bodyLowerPhysics;
    /// Joint of the lower trunk to its parent part.
    Handle<ConfigurableJoint> bodyLowerJoint;
    /// Its drive's spring, N·m/rad.
    float bodyLowerSpring = 15000;
    /// Its drive's damper, N·m·s/rad.
    float bodyLowerDamper = 1000;

    /// Body of the upper trunk.
    Handle<RigidBody> bodyUpperPhysics;
    /// Joint of the upper trunk to its parent part.
    Handle<ConfigurableJoint> bodyUpperJoint;
    /// Its drive's spring, N·m/rad.
    float bodyUpperSpring = 10000;
    /// Its drive's damper, N·m·s/rad.
    float bodyUpperDamper = 1000;

    /// Body of the head.
    Handle<RigidBody> headPhysics;
    /// Joint of the head to its parent part.
    Handle<ConfigurableJoint> headJoint;
    /// Its drive's spring, N·m/rad.
    float headSpring = 500;
    /// Its drive's damper, N·m·s/rad.
    float headDamper = 100;

    /// Body of the left upper arm.
    Handle<RigidBody> armLeftPhysics;
    /// Joint of the left upper arm to its parent part.
    Handle<ConfigurableJoint> armLeftJoint;
    /// Its drive's spring, N·m/rad.
    float armLeftSpring = 5000;
    /// Its drive's damper, N·m·s/rad.
    float armLeftDamper = 500;

    /// Body of the right upper arm.
    Handle<RigidBody> armRightPhysics;
    /// Joint of the right upper arm to its parent part.
    Handle<ConfigurableJoint> armRightJoint;
    /// Its drive's spring, N·m/rad.
    float armRightSpring = 5000;
    /// Its drive's damper, N·m·s/rad.
    float armRightDamper = 500;

    /// Body of the left forearm and fist.
    Handle<RigidBody> handLeftPhysics;
    /// Joint of the left forearm and fist to its parent part.
    Handle<ConfigurableJoint> handLeftJoint;
    /// Its drive's spring, N·m/rad.
    float handLeftSpring = 5000;
    /// Its drive's damper, N·m·s/rad.
    float handLeftDamper = 500;

    /// Body of the right forearm and fist.
    Handle<RigidBody> handRightPhysics;
    /// Joint of the right forearm and fist to its parent part.
    Handle<ConfigurableJoint> handRightJoint;
    /// Its drive's spring, N·m/rad.
    float handRightSpring = 5000;
    /// Its drive's damper, N·m·s/rad.
    float handRightDamper = 500;

    /// Body of the left thigh.
    Handle<RigidBody> legLeftPhysics;
    /// Joint of the left thigh to its parent part.
    Handle<ConfigurableJoint> legLeftJoint;
    /// Its drive's spring, N·m/rad.
    float legLeftSpring = 30000;
    /// Its drive's damper, N·m·s/rad.
    float legLeftDamper = 1000;

    /// Body of the right thigh.
    Handle<RigidBody> legRightPhysics;
    /// Joint of the right thigh to its parent part.
    Handle<ConfigurableJoint> legRightJoint;
    /// Its drive's spring, N·m/rad.
    float legRightSpring = 30000;
    /// Its drive's damper, N·m·s/rad.
    float legRightDamper = 1000;

    /// Body of the left shin and foot.
    Handle<RigidBody> footLeftPhysics;
    /// Joint of the left shin and foot to its parent part.
    Handle<ConfigurableJoint> footLeftJoint;
    /// Its drive's spring, N·m/rad.
    float footLeftSpring = 30000;
    /// Its drive's damper, N·m·s/rad.
    float footLeftDamper = 1000;

    /// Body of the right shin and foot.
    Handle<RigidBody> footRightPhysics;
    /// Joint of the right shin and foot to its parent part.
    Handle<ConfigurableJoint> footRightJoint;
    /// Its drive's spring, N·m/rad.
    float footRightSpring = 30000;
    /// Its drive's damper, N·m·s/rad.
    float footRightDamper = 1000;

    /// Spring of the preset for arms held in a pose (reach, punch, aim), N·m/rad.
    float armsPoseSpring = 30000;
    /// Its damper, N·m·s/rad.
    float armsPoseDamper = 1000;
    /// Spring of the preset for arms held loosely, N·m/rad.
    float armsRelaxSpring = 500;
    /// Its damper, N·m·s/rad.
    float armsRelaxDamper = 100;
    /// Spring of the preset for the trunk held bent (reach, aim), N·m/rad.
    float bodyPoseSpring = 30000;
    /// Its damper, N·m·s/rad.
    float bodyPoseDamper = 1000;
    /// Spring of the preset for a grab's hold on what it caught, N·m/rad.
    float grabSpring = 1500;
    /// Its damper, N·m·s/rad.
    float grabDamper = 250;
    /// Spring of the preset for every joint but the root while limp, N·m/rad.
    float ragdollSpring = 500;
    /// Its damper, N·m·s/rad.
    float ragdollDamper = 50;
    /// Spring of the preset for no drive at all, N·m/rad.
    float noSpring = 0;
    /// Its damper, N·m·s/rad.
    float noDamper = 0;

    // The drive records, made from the strengths above at creation: each part joint's
    // own (what it goes back to after a pose), and the presets.
    /// No drive: a joint left to hang.
    JointDrive noJointDrive;
    /// The root joint's own record.
    JointDrive rootJointDrive;
    /// The lower trunk joint's own record.
    JointDrive bodyLowerJointDrive;
    /// The upper trunk joint's own record.
    JointDrive bodyUpperJointDrive;
    /// The head joint's own record.
    JointDrive headJointDrive;
    /// The left upper arm joint's own record.
    JointDrive armLeftJointDrive;
    /// The right upper arm joint's own record.
    JointDrive armRightJointDrive;
    /// The left forearm joint's own record.
    JointDrive handLeftJointDrive;
    /// The right forearm joint's own record.
    JointDrive handRightJointDrive;
    /// The left thigh joint's own record.
    JointDrive legLeftJointDrive;
    /// The right thigh joint's own record.
    JointDrive legRightJointDrive;
    /// The left shin joint's own record.
    JointDrive footLeftJointDrive;
    /// The right shin joint's own record.
    JointDrive footRightJointDrive;
    /// Arms held in a pose.
    JointDrive armsPoseJointDrive;
    /// Arms held loosely.
    JointDrive armsRelaxJointDrive;
    /// The trunk held bent.
    JointDrive bodyPoseJointDrive;
    /// A grab's hold.
    JointDrive grabJointDrive;
    /// Every joint but the root while limp.
    JointDrive ragdollJointDrive;

    /// The twelve part joints in registry order; the first is the root's.
    std::vector<Handle<ConfigurableJoint>> playerJoints;

    /// A part joint and the drive record that is its own.
    struct JointRecord {
        /// The joint's field.
        Handle<ConfigurableJoint> BK_Player::*joint;
        /// Its record's field.
        JointDrive BK_Player::*record;
    };
    /// Every part joint with its record, in registry order.
    static const std::array<JointRecord, kPartCount> kJointRecords;

    /// Gives every part joint its own drive record.
    void giveJointsTheirRecords();
    /// The twelve part bodies in registry order, the root first.
    std::array<RigidBody*, kPartCount> partBodies() const;

    /// Makes the drive records from the strengths and gives each joint its own.
    void onCreate() override;

private:
    std::vector<Handle<ConfigurableJoint>> jointContainer;
};

} // namespace bk
