#pragma once
#include "platform/physics/RigidBody.h"

namespace bk {

// Round things would roll for ever on a perfect floor; this drag stands in
// for rolling resistance so that a loose ball or barrel comes to rest as a
// real one does.
inline void addRollingResistance(RigidBody& body) {
    body.angularDrag = 3.0f;
    body.drag = 0.4f;
}

} // namespace bk
