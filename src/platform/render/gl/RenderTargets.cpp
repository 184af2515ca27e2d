/*
 * Creates and frees the framebuffers the renderer draws into. ensure keeps a final frame and, for
 * multisampling or a view of another size, a separate scene target; ensureShadow keeps a depth
 * texture with its own framebuffer. Both compare the request with the stored settings and return
 * early when they match, otherwise they release and rebuild. A refused final frame throws, while a
 * refused scene target or shadow map is logged and its names go back to 0, which tells the caller
 * to do without it.
 */
#include "platform/render/gl/RenderTargets.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"

namespace bk {

namespace {

// Sample counts of 0 and 1 both give plain storage. The new renderbuffer stays bound.
GLuint renderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    return rb;
}

} // namespace

RenderTargets::~RenderTargets() {
    releaseTargets();
    releaseShadow();
}

void RenderTargets::releaseTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (finalFbo_) glDeleteFramebuffers(1, &finalFbo_);
    GLuint rbs[] = {sceneColor_, sceneDepth_, finalColor_, finalDepth_};
    glDeleteRenderbuffers(4, rbs);
    // ensure takes a finalFbo_ of 0 to mean nothing is built, so this forces a rebuild. It also
    // makes a second release harmless, since GL ignores the name 0 when deleting.
    sceneFbo_ = sceneColor_ = sceneDepth_ = finalFbo_ = finalColor_ = finalDepth_ = 0;
}

void RenderTargets::releaseShadow() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    shadowFbo_ = shadowMap_ = 0;
    shadowSize_ = 0;
}

void RenderTargets::ensure(glm::ivec2 size, glm::ivec2 view, int samples) {
    // For a 1920x1080 frame and a 1280x720 view, 4 samples turn the view into 1920x1080, while 1
    // sample keeps 1280x720. This comes before the comparison because sceneSize_ stores the
    // adjusted view.
    if (samples > 1) view = size; // a multisampled frame resolves only at its own size
    if (size == targetSize_ && view == sceneSize_ && samples == targetSamples_ && finalFbo_) return;
    releaseTargets();
    targetSize_ = size;
    sceneSize_ = view;
    targetSamples_ = samples;
    glGenFramebuffers(1, &finalFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
    finalColor_ = renderbuffer(GL_RGBA8, size, 1);
    // The final frame has depth of its own because the 3D view may be drawn straight into it.
    finalDepth_ = renderbuffer(GL_DEPTH24_STENCIL8, size, 1);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, finalColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              finalDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("renderer: the driver refused an offscreen frame of " +
                                 std::to_string(size.x) + "x" + std::to_string(size.y));
    if (samples > 1 || view != size) {
        glGenFramebuffers(1, &sceneFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        sceneColor_ = renderbuffer(GL_RGBA8, view, samples);
        // Colour and depth need the same sample count, or the framebuffer is incomplete.
        sceneDepth_ = renderbuffer(GL_DEPTH24_STENCIL8, view, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  sceneColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  sceneDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Not on this driver: draw straight into the final frame.
            logWarning("renderer: the driver refused a " + std::to_string(view.x) + "x" +
                       std::to_string(view.y) + " view with " + std::to_string(samples) +
                       " samples; drawing at the window's size without multisampling");
            glDeleteFramebuffers(1, &sceneFbo_);
            GLuint rbs[] = {sceneColor_, sceneDepth_};
            glDeleteRenderbuffers(2, rbs);
            sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
            // viewSize must now report the final frame's pixels, since a sceneFbo of 0 sends the
            // view there.
            sceneSize_ = size;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTargets::ensureShadow(int size) {
    if (size == shadowSize_) return;
    releaseShadow();
    // Zero or less only frees the old map and leaves shadowSize_ at 0.
    if (size <= 0) return;
    shadowSize_ = size;
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler then returns the result of the comparison, passing where the reference
    // depth is no greater than the stored one, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment, so colour drawing and reading are switched off. Both settings
    // belong to the bound framebuffer and so have to follow the bind.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("renderer: the driver refused a shadow map; drawing without shadows");
        // This also puts shadowSize_ back to 0, so callers see that there is no map.
        releaseShadow();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace bk
