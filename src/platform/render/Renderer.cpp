/*
 * Draws a frame with OpenGL: shadow map, sky, opaque meshes, particles, see-through meshes and
 * debug lines go into a 3D target that may be smaller than the window, then the 2D layer goes over
 * the full-size picture, which is copied to the window's back buffer. Callers fill the 2D layer
 * and the debug lines between frames; render() draws them and empties both. GL state carries over
 * from pass to pass, so the passes cannot be reordered freely. Statistics and pixel reads serve
 * the last finished frame.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Light.h"
#include "platform/render/QualityLevel.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GpuCache.h"
#include "platform/render/gl/LayerBatch.h"
#include "platform/render/gl/MeshBatches.h"
#include "platform/render/gl/ParticleBatch.h"
#include "platform/render/gl/PassCommon.h"
#include "platform/render/gl/RenderTargets.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

using Clock = std::chrono::steady_clock;

// GLSL wants #version before any other code, so it goes first, then the shared fog and sky
// functions, then the pass's own main. The c_str() of the result lives only until the end of the
// full expression that calls this.
std::string fragment(const char* main) {
    return std::string("#version 330 core\n") + shaders::kFogAndSky + main;
}

} // namespace

// The frame's order and the programs; the frames drawn into, the GPU copies
// and the batches of each pass are in gl/.
struct Renderer::Impl {
    Engine& engine;
    Window& window;
    // Both are filled from outside through layer2D() and debugDraw(), and by the debug overlay,
    // then emptied at the end of render().
    Layer2D layer;
    DebugDraw lines;
    RenderStats stats;

    GlProgram meshProgram, shadowProgram, skyProgram, particleProgram, lineProgram, uiProgram;
    GpuCache cache;
    RenderTargets targets;
    MeshBatches meshes;
    ParticleBatch particles;
    LayerBatch layerBatch;
    // Holds no attributes; the core profile refuses to draw with no vertex array bound, even when
    // the shader reads no vertex data.
    GLuint emptyVao = 0;
    GLuint lineVao = 0, lineVbo = 0;

    Clock::time_point lastFrame{};
    bool hasLastFrame = false;
    std::uint64_t frameNumber = 0; // frames drawn

    Impl(Engine& e, Window& w) : engine(e), window(w) {}

    void init() {
        meshProgram =
            GlProgram("mesh", shaders::kMeshVertex, fragment(shaders::kMeshFragmentMain).c_str());
        shadowProgram = GlProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
        skyProgram =
            GlProgram("sky", shaders::kSkyVertex, fragment(shaders::kSkyFragmentMain).c_str());
        particleProgram = GlProgram("particle", shaders::kParticleVertex,
                                    fragment(shaders::kParticleFragmentMain).c_str());
        lineProgram = GlProgram("line", shaders::kLineVertex, shaders::kLineFragment);
        uiProgram = GlProgram("ui", shaders::kUiVertex, shaders::kUiFragment);

        glGenVertexArrays(1, &emptyVao);

        // The vertex array records the layout together with the buffer bound at each
        // glVertexAttribPointer call, so lineVbo must be bound first. Later draws need only bind
        // lineVao.
        glGenVertexArrays(1, &lineVao);
        glBindVertexArray(lineVao);
        glGenBuffers(1, &lineVbo);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugDraw::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        // Normalized bytes: the shader sees each colour channel as 0 to 1, so 255 arrives as 1.0
        // and 51 as 0.2.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DebugDraw::Vertex),
                              reinterpret_cast<void*>(offsetof(DebugDraw::Vertex, color)));
        glBindVertexArray(0);
    }

    // Deletes the names made by hand in init(). It needs the GL context current, so the renderer
    // has to be destroyed before its window.
    void release() {
        glDeleteBuffers(1, &lineVbo);
        GLuint arrays[] = {emptyVao, lineVao};
        glDeleteVertexArrays(2, arrays);
    }

    // Fits the sun's orthographic view around the part of the camera's view
    // within the shadow distance, snapped to whole texels so shadows do not
    // shimmer as the camera moves.
    Mat4 lightViewProj(const Camera& cam, const Light& light, float& texelWorld) {
        // Stopping the view volume at the shadow distance spends the map's texels on the near part
        // of the scene. With a far clip of 500 and a shadow distance of 60, only the first 60
        // units are fitted.
        float far = std::min(light.shadowDistance, cam.farClip);
        Mat4 proj = glm::perspective(cam.fieldOfView * kDeg2Rad, cam.aspect > 0 ? cam.aspect : 1.f,
                                     cam.nearClip, far);
        Mat4 inv = glm::inverse(proj * cam.viewMatrix());
        Vec3 corners[8];
        Vec3 center{0};
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the sides of the clip cube: i = 5 (binary 101) gives
            // (1, -1, 1). Dividing by w undoes the perspective and yields a world-space corner.
            Vec4 p = inv * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
            corners[i] = Vec3(p) / p.w;
            center += corners[i] / 8.0f;
        }
        // A sphere around the corners keeps the same size when the camera turns, unlike a tight
        // box. Rounding the radius up hides small float differences, which would otherwise change
        // the texel size from frame to frame.
        float radius = 0;
        for (auto& c : corners) radius = std::max(radius, glm::length(c - center));
        radius = std::ceil(radius);

        Vec3 dir = normalizedOrZero(light.direction());
        if (isZero(dir)) dir = {0, -1, 0};
        // lookAt cannot build its axes when the view direction is parallel to up, so a nearly
        // vertical sun uses kForward instead.
        Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
        // The view sits at the world origin and depends on the light's direction alone. If it
        // followed the camera, the texel grid used for snapping would move too and the snapping
        // would achieve nothing.
        Mat4 view = glm::lookAt(Vec3(0), dir, up);
        // World size of one shadow texel. With radius 40 and a 2048 map it is 80 / 2048 =
        // 0.0390625; a centre at x = 1.0 is 25.6 texels along and snaps down to 25, or 0.9765625.
        float texel = 2 * radius / float(targets.shadowSize());
        Vec3 c = Vec3(view * Vec4(center, 1));
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        // Casters behind the visible part still throw shadows into it.
        float back = radius + 60.0f;
        // lookAt faces down -z, so a point's distance ahead is -z. With c.z = -20 and radius 40,
        // back is 100, near is -80 and far is 60; a negative near plane is fine in an orthographic
        // view.
        Mat4 ortho = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - back,
                                -c.z + radius);
        texelWorld = texel;
        return ortho * view;
    }

    void render() {
        auto start = Clock::now();
        stats = RenderStats{};
        // The first frame has no predecessor to measure from, so its frame times stay 0.
        if (hasLastFrame) {
            double ms = std::chrono::duration<double, std::milli>(start - lastFrame).count();
            stats.lastFrameMs = ms;
            // Moving average, started by the first measured time: from 16 ms, one slow frame of 26
            // ms moves it to 14.4 + 2.6 = 17 ms.
            stats.frameMs = smoothFrameMs =
                smoothFrameMs <= 0 ? ms : smoothFrameMs * 0.9 + ms * 0.1;
        }
        lastFrame = start;
        hasLastFrame = true;

        // Held to at least one pixel, so a window with no drawable area causes neither an empty
        // target nor a division by zero in the aspect below.
        glm::ivec2 size = glm::max(window.drawableSize(), glm::ivec2(1));
        const QualityLevel& quality = QualityLevel::of(engine.settings.qualityLevel);
        // A 1280 x 720 window at scale 0.7 gives a 896 x 504 view.
        glm::ivec2 view = glm::max(
            glm::ivec2(glm::round(glm::vec2(size) * quality.resolutionScale)), glm::ivec2(1));
        targets.ensure(size, view, quality.samples);
        targets.ensureShadow(quality.shadowMapSize);
        stats.width = size.x;
        stats.viewWidth = targets.viewSize().x;
        stats.viewHeight = targets.viewSize().y;
        stats.shadowMapSize = targets.shadowSize();
        stats.height = size.y;
        layer.setSize(Vec2(size));

        // With no main camera the 3D passes are skipped, but the target is still cleared and the
        // 2D layer still drawn.
        Camera* cam = Camera::main(engine);
        auto live = [](const Component& c) { return c.isActiveAndEnabled(); };
        Light* light = engine.findComponent<Light>(live);
        // With no live Atmosphere in the scenes, a default-constructed one supplies the sky, fog
        // and ambient values.
        Atmosphere fallback;
        const Atmosphere* atmosphere = &fallback;
        if (Atmosphere* a = engine.findComponent<Atmosphere>(live)) atmosphere = a;

        // Must come before the lines and the layer are drawn, since it adds to both. It is given
        // the previous frame's figures because this frame's are not complete yet.
        if (debugOverlayOn) DebugOverlay::collect(engine, lines, layer, lastStats);

        meshes.collect(engine, cam ? cam->transform().position() : Vec3(0), stats);

        // Without a separate scene framebuffer the 3D passes draw straight into the final one, and
        // the blit further down is skipped.
        GLuint target = targets.sceneFbo() ? targets.sceneFbo() : targets.finalFbo();
        Mat4 viewProj(1), lightVP(1);
        float texelWorld = 0;
        bool shadows = false;
        Vec3 sunDir{0, 1, 0}, sunColor{0}, camPos{0};
        float sunIntensity = 0;
        if (light) {
            // Points towards the sun, opposite to the way its light travels. With no light the
            // intensity stays 0.
            sunDir = -normalizedOrZero(light->direction());
            sunColor = toLinear(light->color);
            sunIntensity = light->intensity;
        }

        if (cam) {
            // Taken from the window, not from the rounded view size, because the view ends up
            // stretched to the window. It has to be set before viewProjection() and
            // lightViewProj(), which builds its own projection from it.
            cam->aspect = float(size.x) / float(size.y);
            viewProj = cam->viewProjection();
            camPos = cam->transform().position();
            shadows = light && light->shadows && targets.shadowSize() > 0;
            if (shadows) {
                lightVP = lightViewProj(*cam, *light, texelWorld);
                glBindFramebuffer(GL_FRAMEBUFFER, targets.shadowFbo());
                glViewport(0, 0, targets.shadowSize(), targets.shadowSize());
                glClear(GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                // The sun's view has no z flip, so outward faces reach GL
                // counter-clockwise; only the sides facing the sun are drawn.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(GL_CCW);
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Pushes the stored depths slightly away from the sun, more on steep slopes, so
                // lit surfaces do not shadow themselves in stripes.
                glPolygonOffset(1.5f, 3.0f);
                shadowProgram.use();
                shadowProgram.set("uLightViewProj", lightVP);
                // A faded prop still stands where it stood: its shadow stays,
                // so the light on the fighters does not change as the camera moves.
                meshes.drawShadowCasters(cache, stats);
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }

        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, targets.viewSize().x, targets.viewSize().y);
        Vec3 horizon = toLinear(atmosphere->skyHorizon);
        // A clear writes its colour as given, with no shader to encode it, so the linear horizon
        // is gamma-encoded here: 0.5 becomes about 0.73.
        Vec3 clearColor = glm::pow(horizon, Vec3(1 / 2.2f));
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
        // Clearing depth works only while depth writes are on, so each pass below that turns the
        // depth mask off turns it on again.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (cam) {
            // Uniform values belong to one program, so the sky, mesh and particle programs each
            // need this call before their own uniforms are set.
            auto setCommon = [&](GlProgram& p) {
                p.use();
                p.set("uSkyZenith", toLinear(atmosphere->skyZenith));
                p.set("uSkyHorizon", horizon);
                p.set("uSkyGround", toLinear(atmosphere->groundColor));
                p.set("uSunDirection", sunDir);
                // The colour shared by these passes is capped: an intensity of 3 counts as 1.5
                // here, while the mesh program also gets the full value in uSunIntensity.
                p.set("uSunColor", sunColor * std::min(sunIntensity, 1.5f));
                p.set("uCameraPosition", camPos);
                p.set("uFogStart", atmosphere->fogStart);
                p.set("uFogDensity", atmosphere->fogDensity);
            };

            // Sky first, behind everything.
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            setCommon(skyProgram);
            skyProgram.set("uInverseViewProj", glm::inverse(viewProj));
            glBindVertexArray(emptyVao);
            // Three vertices from the empty array: a single triangle, with no vertex buffer read.
            glDrawArrays(GL_TRIANGLES, 0, 3);
            countDraw(stats, 1);
            glDepthMask(GL_TRUE);

            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Meshes wind outward in the left-handed world; the z flip of the
            // view mirrors them, so their front faces reach GL clockwise.
            glFrontFace(GL_CW);
            setCommon(meshProgram);
            meshProgram.set("uViewProj", viewProj);
            meshProgram.set("uLightViewProj", lightVP);
            // One and a half shadow texels in world units, so the offset follows the map's
            // resolution: a texel of 0.04 gives 0.06. It is 0 when no shadows were drawn.
            meshProgram.set("uShadowNormalOffset", texelWorld * 1.5f);
            meshProgram.set("uShadows", shadows ? 1 : 0);
            meshProgram.set("uShadowStrength", light ? light->shadowStrength : 0.0f);
            meshProgram.set("uShadowTexel",
                            targets.shadowSize() > 0 ? 1.0f / float(targets.shadowSize()) : 0.0f);
            meshProgram.set("uSunIntensity", sunIntensity);
            meshProgram.set("uAmbientSky",
                            toLinear(atmosphere->ambientSky) * atmosphere->ambientIntensity);
            meshProgram.set("uAmbientGround",
                            toLinear(atmosphere->ambientGround) * atmosphere->ambientIntensity);
            meshProgram.set("uShadowMap", 0);
            glActiveTexture(GL_TEXTURE0);
            // Unit 0 matches uShadowMap above. Binding 0 when shadows are off keeps a map from an
            // earlier frame out of the draw.
            glBindTexture(GL_TEXTURE_2D, shadows ? targets.shadowMap() : 0);
            meshes.drawOpaque(cache, stats);

            // Turned on only after the opaque meshes, which must replace the pixels beneath them.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Particles test depth against the opaque meshes but do not write it, so one does not
            // cut out those drawn after it. Depth writes and culling are restored for the passes
            // that follow.
            if (particles.collect(engine, stats)) {
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                setCommon(particleProgram);
                particleProgram.set("uViewProj", viewProj);
                particleProgram.set("uCameraRight", cam->transform().right());
                particleProgram.set("uCameraUp", cam->transform().up());
                particles.draw(stats);
                glDepthMask(GL_TRUE);
                glEnable(GL_CULL_FACE);
            }

            // See-through meshes test depth but write none: what lies behind
            // them was drawn already and must stay visible.
            glDepthMask(GL_FALSE);
            meshProgram.use(); // its uniforms are still those set above
            // Set again so that the meshes blend by alpha whatever blend function the particle
            // draw left behind.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            meshes.drawBlended(cache, stats);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);

            if (!lines.vertices().empty()) {
                // Without the depth test, debug lines show through the geometry in front of them.
                glDisable(GL_DEPTH_TEST);
                lineProgram.use();
                lineProgram.set("uViewProj", viewProj);
                glBindVertexArray(lineVao);
                glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
                // Replaces the whole buffer each frame, so the number of lines may change freely.
                // GL_LINES takes the vertices in pairs.
                glBufferData(GL_ARRAY_BUFFER,
                             GLsizeiptr(lines.vertices().size() * sizeof(DebugDraw::Vertex)),
                             lines.vertices().data(), GL_STREAM_DRAW);
                glDrawArrays(GL_LINES, 0, GLsizei(lines.vertices().size()));
                countDraw(stats, 0);
            }
            glDisable(GL_BLEND);
        }

        // Brings the 3D view to window size. GL does not allow a blit from a multisampled
        // framebuffer to change size, so a quality level with more than one sample needs a
        // resolution scale of 1, as level 2 has.
        if (targets.sceneFbo()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.sceneFbo());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.finalFbo());
            glBlitFramebuffer(0, 0, targets.viewSize().x, targets.viewSize().y, 0, 0, size.x,
                              size.y, GL_COLOR_BUFFER_BIT,
                              targets.viewSize() == size ? GL_NEAREST : GL_LINEAR);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, targets.finalFbo());
        glViewport(0, 0, size.x, size.y);
        // Has to follow the blit above, which would overwrite it.
        layerBatch.draw(layer, size, uiProgram, cache, stats);

        // The picture stays in the final framebuffer and is only copied to the back buffer, whose
        // contents are undefined after a swap; readPixels() relies on that. The swap itself is
        // left to the caller.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.finalFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);

        // Whatever should stay visible has to be added again for each frame.
        layer.clear();
        lines.clear();
        // The count rises first, so the sweeps fall on frames 120, 240 and so on. A count above 0
        // also tells readPixels() that there is a picture.
        if (++frameNumber % 120 == 0) cache.sweep();
        stats.renderMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Published only when complete, so stats() does not return half-counted figures.
        lastStats = stats;
    }

    double smoothFrameMs = 0;
    bool debugOverlayOn = false;
    RenderStats lastStats;
};

Renderer::Renderer(Engine& engine, Window& window) : impl_(std::make_unique<Impl>(engine, window)) {
    impl_->init();
    logLine("renderer: " + window.glRenderer());
}

Renderer::~Renderer() {
    impl_->release();
}

void Renderer::draw() {
    // With autoDraw off the engine's draw step does nothing, and frames come only from direct
    // calls to render().
    if (autoDraw) render();
}

void Renderer::render() {
    impl_->debugOverlayOn = debugOverlay;
    impl_->render();
}

Layer2D& Renderer::layer2D() {
    return impl_->layer;
}

DebugDraw& Renderer::debugDraw() {
    return impl_->lines;
}

const RenderStats& Renderer::stats() const {
    return impl_->lastStats;
}

Window& Renderer::window() const {
    return impl_->window;
}

// Before the first frame, size becomes 0 x 0 and the result is empty, which saveScreenshot() takes
// as its sign to give up. Needs the GL context current.
std::vector<std::uint8_t> Renderer::readPixels(glm::ivec2& size) const {
    size = impl_->frameNumber > 0 ? impl_->targets.size() : glm::ivec2(0);
    std::vector<std::uint8_t> rows(std::size_t(size.x) * std::size_t(size.y) * 4);
    if (rows.empty()) return rows;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->targets.finalFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    // GL's first row is the bottom one.
    std::size_t stride = std::size_t(size.x) * 4;
    // Swaps rows from the outside in: with 5 rows, 0 trades with 4 and 1 with 3, and row 2 stays
    // put.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(rows.begin() + std::ptrdiff_t(y * stride),
                         rows.begin() + std::ptrdiff_t((y + 1) * stride),
                         rows.begin() + std::ptrdiff_t((size.y - 1 - y) * stride));
    return rows;
}

bool Renderer::saveScreenshot(const std::string& path) const {
    glm::ivec2 size;
    auto px = readPixels(size);
    if (px.empty()) {
        logWarning("screenshot: no frame has been drawn yet, nothing written to " + path);
        return false;
    }
    return Screenshot::writePng(path, size.x, size.y, px);
}

} // namespace bk
