#include "fighter/control/BK_GrabDetector.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_GrabDetector::onContactBegin(const Collision& collision) {
    if (collisionDetected) return;
    SceneObject* other = collision.object.get();
    RigidBody* body = collision.body.get();
    if (!other || !body) return;
    bool grabbable = (grabLayers & Layers::bit(other->layer)) != 0;
    if (!grabbable || &other->transform().root() == &transform().root()) return;
    collisionDetected = true;
    detectedObject = body;
}

void BK_GrabDetector::onAfterFrame() {
    // Both joint fields are checked whatever hand this is: a released arm
    // whose joint field here is empty forgets the body, though a hold joint
    // made by the other hand stays.
    const BK_Inputs& in = *dependencies->inputs;
    auto forget = [this] {
        collisionDetected = false;
        detectedObject.reset();
    };
    if (detectedObject && !connectedJointLeft && !in.mouseLeft_input) forget();
    if (detectedObject && !connectedJointRight && !in.mouseRight_input) forget();
}

} // namespace bk
