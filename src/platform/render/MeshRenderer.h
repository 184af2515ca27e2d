#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace bk {

// Draws a mesh at its object's world pose and scale. Works with no renderer
// present (headless runs simply never draw it).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material)
        : mesh(std::move(mesh)), material(material) {}

    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Multiplies the material's alpha, so game code can fade a renderer for a
    // while and leave its material as authored. Below 1 it is drawn blended,
    // after the opaque meshes, farthest first, writing no depth.
    float opacity = 1;

    Mat4 worldMatrix() const;
};

} // namespace bk
