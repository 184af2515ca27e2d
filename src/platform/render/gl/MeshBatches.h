#pragma once
// This frame's mesh instances in one instance buffer: opaque ones grouped by
// mesh, see-through ones sorted back to front, each group or run drawn in one
// instanced call; for the shadow map, each mesh's casters, opaque or not, in
// one call. Included only by render sources (it pulls in GL).
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GpuCache.h"

namespace bk {

class MeshBatches {
public:
    MeshBatches();
    ~MeshBatches();
    MeshBatches(const MeshBatches&) = delete;
    MeshBatches& operator=(const MeshBatches&) = delete;

    // Gathers and uploads the instances of the engine's live mesh renderers,
    // the see-through ones sorted as seen from eye; counts them in stats.
    void collect(Engine& engine, const Vec3& eye, RenderStats& stats);
    // With the mesh program (or the shadow one) in use.
    void drawOpaque(GpuCache& cache, RenderStats& stats);
    void drawBlended(GpuCache& cache, RenderStats& stats);
    // With the shadow program in use: only depth is drawn, in which the
    // order of the instances makes no difference.
    void drawShadowCasters(GpuCache& cache, RenderStats& stats);

private:
    struct InstanceData {
        Vec4 model[4];
        Vec4 normal[3];
        Vec4 color;  // linear
        Vec4 params; // specular, unlit, receive shadows, cast shadows
    };
    struct Group {
        const Mesh* mesh = nullptr;
        std::shared_ptr<const Mesh> keep;
        std::vector<InstanceData> opaque;
        GLintptr opaqueOffset = 0;
        std::vector<InstanceData> blendedCasters;
        GLintptr castersOffset = 0;
        GLsizei casters = 0;
    };
    // A see-through instance waiting to be sorted: it is drawn after everything
    // opaque, farthest first, so each one blends over what lies behind it.
    struct Blended {
        InstanceData data;
        const Mesh* mesh = nullptr;
        float distance = 0; // from the camera to the centre of its bounds
    };
    // Consecutive see-through instances of one mesh, drawn in one call.
    struct BlendedRun {
        std::size_t group = 0;
        GLintptr offset = 0;
        GLsizei count = 0;
    };

    void drawInstances(GpuCache& cache, RenderStats& stats, const Group& g, GLintptr offset,
                       GLsizei count);
    // Points the instance attributes of the bound mesh at a run of the instance buffer.
    void bindInstances(GLintptr offset);

    GLuint instanceVbo_ = 0;
    std::vector<Group> groups_;
    std::unordered_map<const Mesh*, std::size_t> groupIndex_;
    std::vector<Blended> blended_;
    std::vector<BlendedRun> blendedRuns_;
    std::vector<InstanceData> upload_;
};

} // namespace bk
