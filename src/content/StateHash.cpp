#include "content/StateHash.h"

#include <cmath>
#include <limits>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace bk {

void StateHash::add(const Engine& engine) {
    for (const RigidBody* b : engine.findComponents<RigidBody>()) {
        const Vec3 p = b->position();
        const Quat q = b->rotation();
        float pose[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        // A pose gone to NaN folds in as one NaN: the bits of a NaN the
        // arithmetic makes differ between builds (its sign, which operand it
        // came from), not between runs that played the same.
        for (float& v : pose)
            if (std::isnan(v)) v = std::numeric_limits<float>::quiet_NaN();
        fold(pose, sizeof pose);
    }
}

void StateHash::fold(const void* bytes, unsigned size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (unsigned i = 0; i < size; ++i) {
        hash_ ^= b[i];
        hash_ *= 1099511628211ull; // FNV-1a's prime
    }
}

} // namespace bk
