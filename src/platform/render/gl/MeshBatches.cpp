/*
 * Turns the scene's mesh renderers into instanced draws. collect runs before the draw methods: it
 * puts each renderer into its mesh's group or the see-through list, then fills one buffer in three
 * stretches: opaque instances by group, see-through ones far to near, and shadow casters by group.
 * The draw methods only replay byte offsets into that buffer, which hold until the next collect.
 * Vertex data comes from GpuCache; the program and blend state are left to the caller.
 */
#include "platform/render/gl/MeshBatches.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/PassCommon.h"

namespace bk {

MeshBatches::MeshBatches() {
    // bindInstances reads the record as nine consecutive vec4s, 144 bytes in all, so padding or an
    // added field must stop the build here.
    static_assert(sizeof(InstanceData) == 36 * sizeof(float));
    glGenBuffers(1, &instanceVbo_);
}

MeshBatches::~MeshBatches() {
    glDeleteBuffers(1, &instanceVbo_);
}

void MeshBatches::collect(Engine& engine, const Vec3& eye, RenderStats& stats) {
    for (auto& g : groups_) {
        g.opaque.clear();
        g.blendedCasters.clear();
        // A group nobody draws this time is recognised below by its empty keep.
        g.keep.reset();
    }
    blended_.clear();
    for (MeshRenderer* mr : engine.findComponents<MeshRenderer>()) {
        if (!mr->isActiveAndEnabled() || !mr->mesh || mr->mesh->indices.empty()) continue;
        // A generated shape goes in with every other of its kind, as the
        // unit shape stretched.
        const std::shared_ptr<const Mesh>& drawn = mr->mesh->unit ? mr->mesh->unit : mr->mesh;
        auto [it, added] = groupIndex_.try_emplace(drawn.get(), groups_.size());
        if (added) groups_.push_back({});
        Group& g = groups_[it->second];
        g.mesh = drawn.get();
        g.keep = drawn;

        const Mat4 world = mr->worldMatrix();
        const Mat4 m = mr->mesh->unit ? glm::scale(world, mr->mesh->unitScale) : world;
        glm::mat3 basis(m);
        float det = glm::determinant(basis);
        // A shape scaled to 0 on one axis has determinant 0 and no inverse, so its plain basis
        // serves for the normals.
        glm::mat3 n = std::abs(det) > 1e-12f ? glm::inverseTranspose(basis) : basis;
        InstanceData d;
        for (int c = 0; c < 4; ++c) d.model[c] = m[c];
        for (int c = 0; c < 3; ++c) d.normal[c] = Vec4(n[c], 0);
        d.color = toLinear(mr->material.color);
        // A colour alpha of 0.8 at opacity 0.5 gives 0.4, which puts the instance in the
        // see-through list.
        d.color.a *= std::clamp(mr->opacity, 0.0f, 1.0f);
        d.params = {mr->material.specular, mr->material.unlit ? 1.f : 0.f,
                    mr->receiveShadows ? 1.f : 0.f, mr->castShadows ? 1.f : 0.f};
        if (d.color.a >= 0.999f) {
            g.opaque.push_back(d);
            continue;
        }
        // The bounds are those of the renderer's own mesh, not of the unit shape, so they go
        // through world; m would apply unitScale on top.
        Vec3 centre = Vec3(world * Vec4((mr->mesh->boundsMin + mr->mesh->boundsMax) * 0.5f, 1));
        blended_.push_back({d, g.mesh, glm::length(centre - eye)});
        if (d.params.w > 0.5f) g.blendedCasters.push_back(d);
    }
    // Drop groups of meshes no longer drawn so the table does not grow without bound.
    if (std::erase_if(groups_, [](const Group& g) { return !g.keep; }) > 0) {
        // Erasing shifts the groups behind the gap, so the stored indices are stale. blended_
        // refers to meshes by pointer, which this leaves valid, and looks up its groups only
        // afterwards.
        groupIndex_.clear();
        for (std::size_t i = 0; i < groups_.size(); ++i) groupIndex_[groups_[i].mesh] = i;
    }
    // Stable, so equally far instances keep the scene's order from frame to frame.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.distance > b.distance; });

    upload_.clear();
    for (auto& g : groups_) {
        g.opaqueOffset = GLintptr(upload_.size() * sizeof(InstanceData));
        upload_.insert(upload_.end(), g.opaque.begin(), g.opaque.end());
        stats.instances += int(g.opaque.size());
    }
    blendedRuns_.clear();
    for (const Blended& b : blended_) {
        std::size_t group = groupIndex_.at(b.mesh);
        // Sorted meshes A, A, B, A give runs of 2, 1 and 1; joining the last A to the first two
        // would break the back-to-front order.
        if (blendedRuns_.empty() || blendedRuns_.back().group != group)
            blendedRuns_.push_back({group, GLintptr(upload_.size() * sizeof(InstanceData)), 0});
        ++blendedRuns_.back().count;
        upload_.push_back(b.data);
    }
    stats.instances += int(blended_.size());
    // Again, as the sun sees them: a mesh's casters side by side.
    for (auto& g : groups_) {
        g.castersOffset = GLintptr(upload_.size() * sizeof(InstanceData));
        for (const InstanceData& d : g.opaque)
            if (d.params.w > 0.5f) upload_.push_back(d);
        upload_.insert(upload_.end(), g.blendedCasters.begin(), g.blendedCasters.end());
        // With castersOffset at 720, which is 5 records of 144 bytes, and upload_ now 8 long, the
        // group has 3 casters.
        g.casters = GLsizei(upload_.size() - std::size_t(g.castersOffset) / sizeof(InstanceData));
    }
    stats.meshGroups = int(groups_.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Asking for new storage first lets the driver avoid waiting for draws that still read the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(InstanceData)), nullptr,
                 GL_STREAM_DRAW);
    if (!upload_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(upload_.size() * sizeof(InstanceData)),
                        upload_.data());
}

void MeshBatches::bindInstances(GLintptr offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 9; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offset + GLintptr(i * sizeof(Vec4))));
}

void MeshBatches::drawInstances(GpuCache& cache, RenderStats& stats, const Group& g,
                                GLintptr offset, GLsizei count) {
    GpuMesh& gm = cache.mesh(g.keep);
    // This has to follow cache.mesh, which leaves no vertex array bound after uploading a mesh.
    // bindInstances then records its pointers in this array, and does so for every draw because
    // one mesh may be drawn from several offsets.
    glBindVertexArray(gm.vao);
    bindInstances(offset);
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, count);
    countDraw(stats, long(gm.indexCount / 3) * long(count));
}

void MeshBatches::drawOpaque(GpuCache& cache, RenderStats& stats) {
    for (auto& g : groups_)
        if (!g.opaque.empty())
            drawInstances(cache, stats, g, g.opaqueOffset, GLsizei(g.opaque.size()));
}

void MeshBatches::drawBlended(GpuCache& cache, RenderStats& stats) {
    for (const BlendedRun& r : blendedRuns_)
        drawInstances(cache, stats, groups_[r.group], r.offset, r.count);
}

void MeshBatches::drawShadowCasters(GpuCache& cache, RenderStats& stats) {
    for (auto& g : groups_)
        if (g.casters > 0) drawInstances(cache, stats, g, g.castersOffset, g.casters);
}

} // namespace bk
