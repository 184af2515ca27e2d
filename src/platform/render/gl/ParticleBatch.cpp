/*
 * Gathers particles from active emitters into two lists, alpha-blended and additive, and draws
 * each as instanced quads. collect refills the lists and must come before draw; its result tells
 * the caller whether there is anything to draw. Both lists pass through the one instance buffer in
 * turn, the second upload replacing the first.
 */
#include "platform/render/gl/ParticleBatch.h"

#include "platform/render/ParticleEmitter.h"
#include "platform/render/gl/PassCommon.h"

namespace bk {

ParticleBatch::ParticleBatch() {
    // A unit quad of corners plus one instance record per particle.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &corners_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Attributes 1 to 3 advance once per particle, attribute 0 once per corner. The pointers
    // remember vbo_ by name, so draw can refill it without setting them again.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(i * sizeof(Vec4)));
        glVertexAttribDivisor(1 + i, 1);
    }
    glBindVertexArray(0);
}

ParticleBatch::~ParticleBatch() {
    GLuint buffers[] = {corners_, vbo_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
}

bool ParticleBatch::collect(Engine& engine, RenderStats& stats) {
    alpha_.clear();
    additive_.clear();
    for (ParticleEmitter* e : engine.findComponents<ParticleEmitter>()) {
        if (!e->isActiveAndEnabled()) continue;
        auto& out = e->additive ? additive_ : alpha_;
        for (const Particle& p : e->particles()) {
            Vec4 c = e->colorOf(p);
            float s = e->sizeOf(p);
            // Particles faded out or shrunk to nothing are left out of the count in stats as well.
            if (c.a <= 0.002f || s <= 0) continue;
            // look travels in the last component as a whole number stored in a float.
            out.push_back({Vec4(p.position, s), toLinear(c),
                           Vec4(p.velocity * e->stretch, float(int(e->look)))});
        }
    }
    stats.particles = int(alpha_.size() + additive_.size());
    return !alpha_.empty() || !additive_.empty();
}

void ParticleBatch::draw(RenderStats& stats) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (int pass = 0; pass < 2; ++pass) {
        auto& list = pass == 0 ? alpha_ : additive_;
        if (list.empty()) continue;
        // The first pass dims what lies behind by 1 - alpha; the additive one leaves it whole and
        // adds to it, so drawing it second keeps its light from being dimmed by the first.
        if (pass == 0)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(list.size()));
        // Two triangles a quad: 500 particles count as 1000.
        countDraw(stats, 2 * long(list.size()));
    }
}

} // namespace bk
