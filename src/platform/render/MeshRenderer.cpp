/*
 * Takes the world matrix from the object's transform on every call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/Transform.h"

namespace bk {

Mat4 MeshRenderer::worldMatrix() const {
    return transform().localToWorld();
}

} // namespace bk
