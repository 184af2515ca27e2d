#pragma once
// The 2D layer drawn over the frame, batch by batch, each with its clip and
// its image. Included only by render sources (it pulls in GL).
#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/Layer2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GpuCache.h"

namespace bk {

class LayerBatch {
public:
    LayerBatch();
    ~LayerBatch();
    LayerBatch(const LayerBatch&) = delete;
    LayerBatch& operator=(const LayerBatch&) = delete;

    // Into the bound frame of size pixels, with the interface program.
    void draw(const Layer2D& layer, glm::ivec2 size, GlProgram& program, GpuCache& cache,
              RenderStats& stats);

private:
    GLuint vao_ = 0, vbo_ = 0;
};

} // namespace bk
