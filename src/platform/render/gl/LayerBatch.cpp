/*
 * Draws a 2D layer over the bound frame with one vertex upload and one draw call per non-empty
 * batch. The constructor records the vertex layout once in a vertex array; draw sets blending and
 * the screen uniforms, refills the buffer, then walks the batches in order, switching clip and
 * texture as each one asks. After drawing, scissor and blending are off again, but depth test and
 * face culling stay off, so a later 3D pass has to enable them itself.
 */
#include "platform/render/gl/LayerBatch.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/gl/PassCommon.h"

namespace bk {

LayerBatch::LayerBatch() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Layer2D::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Layer2D::Vertex),
                          reinterpret_cast<void*>(offsetof(Layer2D::Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Layer2D::Vertex),
                          reinterpret_cast<void*>(offsetof(Layer2D::Vertex, color)));
    glBindVertexArray(0);
}

LayerBatch::~LayerBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void LayerBatch::draw(const Layer2D& layer, glm::ivec2 size, GlProgram& program, GpuCache& cache,
                      RenderStats& stats) {
    if (layer.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, the coverage of
    // both, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.use();
    program.set("uScreen", Vec2(size));
    program.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layer.vertices().size() * sizeof(Layer2D::Vertex)),
                 layer.vertices().data(), GL_STREAM_DRAW);
    for (const auto& b : layer.batches()) {
        if (b.count == 0) continue;
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Clips count y from the top, GL from the bottom: in a frame 600 pixels high, a clip
            // at y 100 and 50 high starts at 600 - 150 = 450. Negative extents become 0, since
            // glScissor rejects them.
            glScissor(GLint(b.clip.x), GLint(float(size.y) - (b.clip.y + b.clip.h)),
                      GLsizei(std::max(b.clip.w, 0.0f)), GLsizei(std::max(b.clip.h, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.texture) {
            glBindTexture(GL_TEXTURE_2D, cache.texture(b.texture));
            program.set("uMode", b.texture->channels() == 1 ? 2 : 1);
        } else {
            program.set("uMode", 0);
        }
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        countDraw(stats, long(b.count / 3));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace bk
