#pragma once
// This frame's live particles as camera-facing quads, one instanced call for
// the blended ones and one for the additive ones. Included only by render
// sources (it pulls in GL).
#include <epoxy/gl.h>

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace bk {

class ParticleBatch {
public:
    ParticleBatch();
    ~ParticleBatch();
    ParticleBatch(const ParticleBatch&) = delete;
    ParticleBatch& operator=(const ParticleBatch&) = delete;

    // Gathers the visible particles of the engine's live emitters and counts
    // them in stats; false when there are none.
    bool collect(Engine& engine, RenderStats& stats);
    // With the particle program in use and blending on.
    void draw(RenderStats& stats);

private:
    struct Instance {
        Vec4 positionSize;
        Vec4 color; // linear
        Vec4 streakLook;
    };

    GLuint vao_ = 0, corners_ = 0, vbo_ = 0;
    std::vector<Instance> alpha_, additive_;
};

} // namespace bk
