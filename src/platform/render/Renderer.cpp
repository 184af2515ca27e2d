#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualityLevel.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

using Clock = std::chrono::steady_clock;

struct InstanceData {
    Vec4 model[4];
    Vec4 normal[3];
    Vec4 color;  // linear
    Vec4 params; // specular, unlit, receive shadows, cast shadows
};
static_assert(sizeof(InstanceData) == 36 * sizeof(float));

struct ParticleInstance {
    Vec4 positionSize;
    Vec4 color; // linear
    Vec4 streakLook;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<const Mesh> source;
};

void deleteGpuMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Texture> source;
};

struct Group {
    const Mesh* mesh = nullptr;
    std::shared_ptr<const Mesh> keep;
    std::vector<InstanceData> opaque;
    GLintptr opaqueOffset = 0;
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

Vec3 toLinear(const Vec3& c) {
    return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f));
}
Vec4 toLinear(const Vec4& c) {
    return {toLinear(Vec3(c)), c.a};
}

std::string fragment(const char* main) {
    return std::string("#version 330 core\n") + shaders::kFogAndSky + main;
}

} // namespace

struct Renderer::Impl {
    Engine& engine;
    Window& window;
    Layer2D layer;
    DebugDraw lines;
    RenderStats stats;

    GlProgram meshProgram, shadowProgram, skyProgram, particleProgram, lineProgram, uiProgram;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint instanceVbo = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleCorners = 0, particleVbo = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;

    // Scene target (multisampled when asked), the resolved frame, the shadow map.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint finalFbo = 0, finalColor = 0, finalDepth = 0;
    glm::ivec2 targetSize{0};
    glm::ivec2 sceneSize{0}; // the 3D view's own pixels (fewer at lower levels)
    int targetSamples = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;

    std::vector<Group> groups;
    std::unordered_map<const Mesh*, std::size_t> groupIndex;
    std::vector<Blended> blended;
    std::vector<BlendedRun> blendedRuns;
    std::vector<InstanceData> upload;
    std::vector<ParticleInstance> particlesAlpha, particlesAdd;

    Clock::time_point lastFrame{};
    bool hasLastFrame = false;
    std::uint64_t frameNumber = 0; // frames drawn

    Impl(Engine& e, Window& w) : engine(e), window(w) {}

    void countDraw(long triangles) {
        ++stats.drawCalls;
        stats.triangles += triangles;
    }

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

        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &emptyVao);

        // Particles: a unit quad of corners plus one instance record per particle.
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenBuffers(1, &particleCorners);
        glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &particleVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(1 + i);
            glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                                  reinterpret_cast<void*>(i * sizeof(Vec4)));
            glVertexAttribDivisor(1 + i, 1);
        }

        glGenVertexArrays(1, &lineVao);
        glBindVertexArray(lineVao);
        glGenBuffers(1, &lineVbo);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugDraw::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DebugDraw::Vertex),
                              reinterpret_cast<void*>(offsetof(DebugDraw::Vertex, color)));

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Layer2D::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Layer2D::Vertex),
                              reinterpret_cast<void*>(offsetof(Layer2D::Vertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Layer2D::Vertex),
                              reinterpret_cast<void*>(offsetof(Layer2D::Vertex, color)));
        glBindVertexArray(0);
    }

    void release() {
        for (auto& [id, m] : meshes) deleteGpuMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        GLuint buffers[] = {instanceVbo, particleCorners, particleVbo, lineVbo, uiVbo};
        glDeleteBuffers(5, buffers);
        GLuint arrays[] = {emptyVao, particleVao, lineVao, uiVao};
        glDeleteVertexArrays(4, arrays);
        releaseTargets();
        releaseShadow();
    }

    void releaseTargets() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (finalFbo) glDeleteFramebuffers(1, &finalFbo);
        GLuint rbs[] = {sceneColor, sceneDepth, finalColor, finalDepth};
        glDeleteRenderbuffers(4, rbs);
        sceneFbo = sceneColor = sceneDepth = finalFbo = finalColor = finalDepth = 0;
    }

    void releaseShadow() {
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowMap) glDeleteTextures(1, &shadowMap);
        shadowFbo = shadowMap = 0;
        shadowSize = 0;
    }

    static GLuint renderbuffer(GLenum format, glm::ivec2 size, int samples) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        return rb;
    }

    // The final frame at the window's size; the 3D view drawn first into its
    // own target when it is multisampled or drawn at fewer pixels.
    void ensureTargets(glm::ivec2 size, glm::ivec2 view, int samples) {
        if (samples > 1) view = size; // a multisampled frame resolves only at its own size
        if (size == targetSize && view == sceneSize && samples == targetSamples && finalFbo) return;
        releaseTargets();
        targetSize = size;
        sceneSize = view;
        targetSamples = samples;
        glGenFramebuffers(1, &finalFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        finalColor = renderbuffer(GL_RGBA8, size, 1);
        finalDepth = renderbuffer(GL_DEPTH24_STENCIL8, size, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  finalColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  finalDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("renderer: the driver refused an offscreen frame of " +
                                     std::to_string(size.x) + "x" + std::to_string(size.y));
        if (samples > 1 || view != size) {
            glGenFramebuffers(1, &sceneFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
            sceneColor = renderbuffer(GL_RGBA8, view, samples);
            sceneDepth = renderbuffer(GL_DEPTH24_STENCIL8, view, samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      sceneColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      sceneDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // Not on this driver: draw straight into the final frame.
                logWarning("renderer: the driver refused a " + std::to_string(view.x) + "x" +
                           std::to_string(view.y) + " view with " + std::to_string(samples) +
                           " samples; drawing at the window's size without multisampling");
                glDeleteFramebuffers(1, &sceneFbo);
                GLuint rbs[] = {sceneColor, sceneDepth};
                glDeleteRenderbuffers(2, rbs);
                sceneFbo = sceneColor = sceneDepth = 0;
                sceneSize = size;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ensureShadow(int size) {
        if (size == shadowSize) return;
        releaseShadow();
        if (size <= 0) return;
        shadowSize = size;
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarning("renderer: the driver refused a shadow map; drawing without shadows");
            releaseShadow();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GpuMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh->id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        g.source = mesh;
        g.indexCount = static_cast<GLsizei>(mesh->indices.size());
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Mesh::Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                              reinterpret_cast<void*>(offsetof(Mesh::Vertex, normal)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 2; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(mesh->id(), g).first->second;
    }

    // Points the instance attributes of the bound mesh at a run of the instance buffer.
    void bindInstances(GLintptr offset) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint i = 0; i < 9; ++i)
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(offset + GLintptr(i * sizeof(Vec4))));
    }

    GLuint gpuTexture(const std::shared_ptr<const Texture>& t) {
        GpuTexture& g = textures[t->id()];
        if (!g.id) {
            glGenTextures(1, &g.id);
            g.source = t;
        }
        if (g.version != t->version()) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            GLenum fmt = t->channels() == 1 ? GL_RED : GL_RGBA;
            GLint internal = t->channels() == 1 ? GL_R8 : GL_RGBA8;
            glTexImage2D(GL_TEXTURE_2D, 0, internal, t->width(), t->height(), 0, fmt,
                         GL_UNSIGNED_BYTE, t->pixels().data());
            GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            g.version = t->version();
        }
        return g.id;
    }

    // GPU copies of meshes and images nobody holds any more.
    void sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                deleteGpuMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Gathers this frame's instances: opaque ones by mesh, see-through ones
    // sorted back to front as seen from eye.
    void collectMeshes(const Vec3& eye) {
        for (auto& g : groups) {
            g.opaque.clear();
            g.keep.reset();
        }
        blended.clear();
        for (MeshRenderer* mr : engine.findComponents<MeshRenderer>()) {
            if (!mr->isActiveAndEnabled() || !mr->mesh || mr->mesh->indices.empty()) continue;
            // A generated shape goes in with every other of its kind, as the
            // unit shape stretched.
            const std::shared_ptr<const Mesh>& drawn = mr->mesh->unit ? mr->mesh->unit : mr->mesh;
            auto [it, added] = groupIndex.try_emplace(drawn.get(), groups.size());
            if (added) groups.push_back({});
            Group& g = groups[it->second];
            g.mesh = drawn.get();
            g.keep = drawn;

            const Mat4 world = mr->worldMatrix();
            const Mat4 m = mr->mesh->unit ? glm::scale(world, mr->mesh->unitScale) : world;
            glm::mat3 basis(m);
            float det = glm::determinant(basis);
            glm::mat3 n = std::abs(det) > 1e-12f ? glm::inverseTranspose(basis) : basis;
            InstanceData d;
            for (int c = 0; c < 4; ++c) d.model[c] = m[c];
            for (int c = 0; c < 3; ++c) d.normal[c] = Vec4(n[c], 0);
            d.color = toLinear(mr->material.color);
            d.color.a *= std::clamp(mr->opacity, 0.0f, 1.0f);
            d.params = {mr->material.specular, mr->material.unlit ? 1.f : 0.f,
                        mr->receiveShadows ? 1.f : 0.f, mr->castShadows ? 1.f : 0.f};
            if (d.color.a >= 0.999f) {
                g.opaque.push_back(d);
                continue;
            }
            Vec3 centre = Vec3(world * Vec4((mr->mesh->boundsMin + mr->mesh->boundsMax) * 0.5f, 1));
            blended.push_back({d, g.mesh, glm::length(centre - eye)});
        }
        // Drop groups of meshes no longer drawn so the table does not grow without bound.
        if (std::erase_if(groups, [](const Group& g) { return !g.keep; }) > 0) {
            groupIndex.clear();
            for (std::size_t i = 0; i < groups.size(); ++i) groupIndex[groups[i].mesh] = i;
        }
        // Stable, so equally far instances keep the scene's order from frame to frame.
        std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
            return a.distance > b.distance;
        });

        upload.clear();
        for (auto& g : groups) {
            g.opaqueOffset = GLintptr(upload.size() * sizeof(InstanceData));
            upload.insert(upload.end(), g.opaque.begin(), g.opaque.end());
            stats.instances += int(g.opaque.size());
        }
        blendedRuns.clear();
        for (const Blended& b : blended) {
            std::size_t group = groupIndex.at(b.mesh);
            if (blendedRuns.empty() || blendedRuns.back().group != group)
                blendedRuns.push_back({group, GLintptr(upload.size() * sizeof(InstanceData)), 0});
            ++blendedRuns.back().count;
            upload.push_back(b.data);
        }
        stats.instances += int(blended.size());
        stats.meshGroups = int(groups.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload.size() * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
        if (!upload.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(upload.size() * sizeof(InstanceData)),
                            upload.data());
    }

    void drawInstances(const Group& g, GLintptr offset, GLsizei count) {
        GpuMesh& gm = gpuMesh(g.keep);
        glBindVertexArray(gm.vao);
        bindInstances(offset);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, count);
        countDraw(long(gm.indexCount / 3) * long(count));
    }

    void drawOpaque() {
        for (auto& g : groups)
            if (!g.opaque.empty()) drawInstances(g, g.opaqueOffset, GLsizei(g.opaque.size()));
    }

    void drawBlended() {
        for (const BlendedRun& r : blendedRuns) drawInstances(groups[r.group], r.offset, r.count);
    }

    // Fits the sun's orthographic view around the part of the camera's view
    // within the shadow distance, snapped to whole texels so shadows do not
    // shimmer as the camera moves.
    Mat4 lightViewProj(const Camera& cam, const Light& light, float& texelWorld) {
        float far = std::min(light.shadowDistance, cam.farClip);
        Mat4 proj = glm::perspective(cam.fieldOfView * kDeg2Rad, cam.aspect > 0 ? cam.aspect : 1.f,
                                     cam.nearClip, far);
        Mat4 inv = glm::inverse(proj * cam.viewMatrix());
        Vec3 corners[8];
        Vec3 center{0};
        for (int i = 0; i < 8; ++i) {
            Vec4 p = inv * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
            corners[i] = Vec3(p) / p.w;
            center += corners[i] / 8.0f;
        }
        float radius = 0;
        for (auto& c : corners) radius = std::max(radius, glm::length(c - center));
        radius = std::ceil(radius);

        Vec3 dir = normalizedOrZero(light.direction());
        if (isZero(dir)) dir = {0, -1, 0};
        Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
        Mat4 view = glm::lookAt(Vec3(0), dir, up);
        float texel = 2 * radius / float(shadowSize);
        Vec3 c = Vec3(view * Vec4(center, 1));
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        // Casters behind the visible part still throw shadows into it.
        float back = radius + 60.0f;
        Mat4 ortho = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - back,
                                -c.z + radius);
        texelWorld = texel;
        return ortho * view;
    }

    void render() {
        auto start = Clock::now();
        stats = RenderStats{};
        if (hasLastFrame) {
            double ms = std::chrono::duration<double, std::milli>(start - lastFrame).count();
            stats.lastFrameMs = ms;
            stats.frameMs = smoothFrameMs =
                smoothFrameMs <= 0 ? ms : smoothFrameMs * 0.9 + ms * 0.1;
        }
        lastFrame = start;
        hasLastFrame = true;

        glm::ivec2 size = glm::max(window.drawableSize(), glm::ivec2(1));
        const QualityLevel& quality = QualityLevel::of(engine.settings.qualityLevel);
        glm::ivec2 view = glm::max(
            glm::ivec2(glm::round(glm::vec2(size) * quality.resolutionScale)), glm::ivec2(1));
        ensureTargets(size, view, quality.samples);
        ensureShadow(quality.shadowMapSize);
        stats.width = size.x;
        stats.viewWidth = sceneSize.x;
        stats.viewHeight = sceneSize.y;
        stats.shadowMapSize = shadowSize;
        stats.height = size.y;
        layer.setSize(Vec2(size));

        Camera* cam = Camera::main(engine);
        auto live = [](const Component& c) { return c.isActiveAndEnabled(); };
        Light* light = engine.findComponent<Light>(live);
        Atmosphere fallback;
        const Atmosphere* atmosphere = &fallback;
        if (Atmosphere* a = engine.findComponent<Atmosphere>(live)) atmosphere = a;

        if (debugOverlayOn) DebugOverlay::collect(engine, lines, layer, lastStats);

        collectMeshes(cam ? cam->transform().position() : Vec3(0));

        GLuint target = sceneFbo ? sceneFbo : finalFbo;
        Mat4 viewProj(1), lightVP(1);
        float texelWorld = 0;
        bool shadows = false;
        Vec3 sunDir{0, 1, 0}, sunColor{0}, camPos{0};
        float sunIntensity = 0;
        if (light) {
            sunDir = -normalizedOrZero(light->direction());
            sunColor = toLinear(light->color);
            sunIntensity = light->intensity;
        }

        if (cam) {
            cam->aspect = float(size.x) / float(size.y);
            viewProj = cam->viewProjection();
            camPos = cam->transform().position();
            shadows = light && light->shadows && shadowSize > 0;
            if (shadows) {
                lightVP = lightViewProj(*cam, *light, texelWorld);
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
                glViewport(0, 0, shadowSize, shadowSize);
                glClear(GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                // The sun's view has no z flip, so outward faces reach GL
                // counter-clockwise; only the sides facing the sun are drawn.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(GL_CCW);
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(1.5f, 3.0f);
                shadowProgram.use();
                shadowProgram.set("uLightViewProj", lightVP);
                // A faded prop still stands where it stood: its shadow stays,
                // so the light on the fighters does not change as the camera moves.
                drawOpaque();
                drawBlended();
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }

        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, sceneSize.x, sceneSize.y);
        Vec3 horizon = toLinear(atmosphere->skyHorizon);
        Vec3 clearColor = glm::pow(horizon, Vec3(1 / 2.2f));
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (cam) {
            auto setCommon = [&](GlProgram& p) {
                p.use();
                p.set("uSkyZenith", toLinear(atmosphere->skyZenith));
                p.set("uSkyHorizon", horizon);
                p.set("uSkyGround", toLinear(atmosphere->groundColor));
                p.set("uSunDirection", sunDir);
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
            glDrawArrays(GL_TRIANGLES, 0, 3);
            countDraw(1);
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
            meshProgram.set("uShadowNormalOffset", texelWorld * 1.5f);
            meshProgram.set("uShadows", shadows ? 1 : 0);
            meshProgram.set("uShadowStrength", light ? light->shadowStrength : 0.0f);
            meshProgram.set("uShadowTexel", shadowSize > 0 ? 1.0f / float(shadowSize) : 0.0f);
            meshProgram.set("uSunIntensity", sunIntensity);
            meshProgram.set("uAmbientSky",
                            toLinear(atmosphere->ambientSky) * atmosphere->ambientIntensity);
            meshProgram.set("uAmbientGround",
                            toLinear(atmosphere->ambientGround) * atmosphere->ambientIntensity);
            meshProgram.set("uShadowMap", 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap : 0);
            drawOpaque();

            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawParticles(*cam, setCommon, viewProj);

            // See-through meshes test depth but write none: what lies behind
            // them was drawn already and must stay visible.
            glDepthMask(GL_FALSE);
            meshProgram.use(); // its uniforms are still those set above
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawBlended();
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);

            if (!lines.vertices().empty()) {
                glDisable(GL_DEPTH_TEST);
                lineProgram.use();
                lineProgram.set("uViewProj", viewProj);
                glBindVertexArray(lineVao);
                glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
                glBufferData(GL_ARRAY_BUFFER,
                             GLsizeiptr(lines.vertices().size() * sizeof(DebugDraw::Vertex)),
                             lines.vertices().data(), GL_STREAM_DRAW);
                glDrawArrays(GL_LINES, 0, GLsizei(lines.vertices().size()));
                countDraw(0);
            }
            glDisable(GL_BLEND);
        }

        if (sceneFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
            glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y,
                              GL_COLOR_BUFFER_BIT, sceneSize == size ? GL_NEAREST : GL_LINEAR);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glViewport(0, 0, size.x, size.y);
        drawLayer(size);

        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);

        layer.clear();
        lines.clear();
        if (++frameNumber % 120 == 0) sweep();
        stats.renderMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        lastStats = stats;
    }

    template <class SetCommon>
    void drawParticles(const Camera& cam, SetCommon& setCommon, const Mat4& viewProj) {
        particlesAlpha.clear();
        particlesAdd.clear();
        for (ParticleEmitter* e : engine.findComponents<ParticleEmitter>()) {
            if (!e->isActiveAndEnabled()) continue;
            auto& out = e->additive ? particlesAdd : particlesAlpha;
            for (const Particle& p : e->particles()) {
                Vec4 c = e->colorOf(p);
                float s = e->sizeOf(p);
                if (c.a <= 0.002f || s <= 0) continue;
                out.push_back({Vec4(p.position, s), toLinear(c),
                               Vec4(p.velocity * e->stretch, float(int(e->look)))});
            }
        }
        stats.particles = int(particlesAlpha.size() + particlesAdd.size());
        if (particlesAlpha.empty() && particlesAdd.empty()) return;
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        setCommon(particleProgram);
        particleProgram.set("uViewProj", viewProj);
        particleProgram.set("uCameraRight", cam.transform().right());
        particleProgram.set("uCameraUp", cam.transform().up());
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        for (int pass = 0; pass < 2; ++pass) {
            auto& list = pass == 0 ? particlesAlpha : particlesAdd;
            if (list.empty()) continue;
            if (pass == 0)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(ParticleInstance)),
                         list.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(list.size()));
            countDraw(2 * long(list.size()));
        }
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    void drawLayer(glm::ivec2 size) {
        if (layer.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        uiProgram.use();
        uiProgram.set("uScreen", Vec2(size));
        uiProgram.set("uTexture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layer.vertices().size() * sizeof(Layer2D::Vertex)),
                     layer.vertices().data(), GL_STREAM_DRAW);
        for (const auto& b : layer.batches()) {
            if (b.count == 0) continue;
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(GLint(b.clip.x), GLint(float(size.y) - (b.clip.y + b.clip.h)),
                          GLsizei(std::max(b.clip.w, 0.0f)), GLsizei(std::max(b.clip.h, 0.0f)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (b.texture) {
                glBindTexture(GL_TEXTURE_2D, gpuTexture(b.texture));
                uiProgram.set("uMode", b.texture->channels() == 1 ? 2 : 1);
            } else {
                uiProgram.set("uMode", 0);
            }
            glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
            countDraw(long(b.count / 3));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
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

std::vector<std::uint8_t> Renderer::readPixels(glm::ivec2& size) const {
    size = impl_->frameNumber > 0 ? impl_->targetSize : glm::ivec2(0);
    std::vector<std::uint8_t> rows(std::size_t(size.x) * std::size_t(size.y) * 4);
    if (rows.empty()) return rows;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->finalFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    // GL's first row is the bottom one.
    std::size_t stride = std::size_t(size.x) * 4;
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
