#include "content/FighterWounds.h"

#include "content/FighterEffects.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_SeverAudio.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Per cut, in the order of BK_Dismemberment::Cut: the registry index of the
// part that comes off, and the wound's half-width and depth across the cut
// (times the build), m.
struct WoundShape {
    int part;
    float width, depth;
    bool bone;
};
const WoundShape kShapes[BK_Dismemberment::kCutCount] = {
    {1, 0.13f, 0.08f, false},   {2, 0.14f, 0.09f, false},   {3, 0.048f, 0.048f, true},
    {4, 0.065f, 0.065f, true},  {5, 0.065f, 0.065f, true},  {6, 0.05f, 0.05f, true},
    {7, 0.05f, 0.05f, true},    {8, 0.08f, 0.08f, true},    {9, 0.08f, 0.08f, true},
    {10, 0.065f, 0.065f, true}, {11, 0.065f, 0.065f, true},
};

// A squashed ball across the cut, a bone's end in its middle, squashed along
// the part's length (its local y in the pose it is built in): it stands out of
// the stump and the piece alike, so it shows from any side.
SceneObject& wound(SceneObject& part, const char* name, const Vec3& at, const WoundShape& s,
                   float build) {
    const std::shared_ptr<const Mesh> ball = Mesh::sphere(part.engine(), 1.0f, 14, 10);
    static const Material flesh = Material::ofColor({0.4f, 0.0f, 0.03f}, 0.6f);
    static const Material bone = Material::ofColor({0.92f, 0.86f, 0.76f}, 0.2f);
    SceneObject& w = part.createChild(name);
    w.layer = part.layer;
    w.transform().setLocalPosition(at);
    w.transform().setLocalScale(build * Vec3(s.width, 0.6f * s.width, s.depth));
    w.addComponent<MeshRenderer>(ball, flesh).castShadows = false;
    if (s.bone) {
        SceneObject& b = w.createChild("Bone");
        b.layer = part.layer;
        b.transform().setLocalScale({0.35f, 1.3f, 0.35f});
        b.addComponent<MeshRenderer>(ball, bone).castShadows = false;
    }
    return w;
}

} // namespace

void FighterWounds::add(SceneObject& top, float build) {
    BK_Dependencies& deps = *top.getComponent<BK_Dependencies>();
    BK_Player& p = *deps.player;
    BK_Dismemberment& d = *deps.dismember;
    const auto bodies = p.partBodies();
    for (int c = 0; c < BK_Dismemberment::kCutCount; ++c) {
        const WoundShape& s = kShapes[c];
        SceneObject& piece = bodies[s.part]->object();
        const ConfigurableJoint& joint = *(p.*BK_Player::kJointRecords[s.part].joint);
        SceneObject& stump = joint.connectedBody->object();
        // Both at the joint's anchor, each in its own part's space.
        const Vec3 anchor = piece.transform().transformPoint(joint.anchor);
        SceneObject& self =
            wound(stump, "Wound", stump.transform().inverseTransformPoint(anchor), s, build);
        SceneObject& other = wound(piece, "Wound", joint.anchor, s, build);
        // The stump bleeds for a while, the piece a few drops.
        FighterEffects::addBlood(self, 6, 1.0f);
        FighterEffects::addBlood(other, 5, 0);
        self.addComponent<BK_SeverAudio>().soundPlayer = deps.sound;
        self.setActive(false);
        other.setActive(false);
        d.*BK_Dismemberment::kWounds[c].self = &self;
        d.*BK_Dismemberment::kWounds[c].other = &other;
    }
}

} // namespace bk
