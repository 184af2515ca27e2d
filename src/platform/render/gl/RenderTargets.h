#pragma once
// The frames the renderer draws into: the final frame at the window's size,
// the 3D view's own target when it needs one, and the sun's shadow map.
// Included only by render sources (it pulls in GL).
#include <epoxy/gl.h>

#include "platform/core/Math.h"

namespace bk {

class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // The final frame at size; the 3D view drawn first into its own target
    // of view pixels when it is multisampled or drawn at fewer pixels (a
    // multisampled view is always at size). Remade only when these change.
    // Throws std::runtime_error if the driver refuses the final frame; a
    // refused view target is one warning, and the view is drawn straight
    // into the final frame.
    void ensure(glm::ivec2 size, glm::ivec2 view, int samples);
    // A depth map of size × size texels; none for 0, or (one warning) when
    // the driver refuses it.
    void ensureShadow(int size);

    // 0 when the view is drawn straight into the final frame.
    GLuint sceneFbo() const { return sceneFbo_; }
    GLuint finalFbo() const { return finalFbo_; }
    glm::ivec2 size() const { return targetSize_; }
    // The 3D view's own pixels (fewer at lower quality levels).
    glm::ivec2 viewSize() const { return sceneSize_; }
    GLuint shadowFbo() const { return shadowFbo_; }
    GLuint shadowMap() const { return shadowMap_; }
    // 0: no shadow map.
    int shadowSize() const { return shadowSize_; }

private:
    void releaseTargets();
    void releaseShadow();

    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    GLuint finalFbo_ = 0, finalColor_ = 0, finalDepth_ = 0;
    glm::ivec2 targetSize_{0};
    glm::ivec2 sceneSize_{0};
    int targetSamples_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
};

} // namespace bk
