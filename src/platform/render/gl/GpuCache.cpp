/*
 * Uploads meshes and textures the first time they are asked for and hands back the same GL objects
 * on later calls. Both tables are keyed by the source's id and hold it only weakly, so an entry
 * does not keep its mesh or image alive; sweep frees the copies whose source has gone. A mesh is
 * uploaded once, while a texture is sent again when its version differs from the stored one. A GL
 * context must be current for these calls, the destructor included.
 */
#include "platform/render/gl/GpuCache.h"

namespace bk {

namespace {

void deleteGpuMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

} // namespace

GpuCache::~GpuCache() {
    for (auto& [id, m] : meshes_) deleteGpuMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
}

GpuMesh& GpuCache::mesh(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return it->second;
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
    // The index buffer binding is part of the vertex array's state, so it has to happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // The pointers of these nine slots are left unset; MeshBatches::bindInstances sets them before
    // each draw.
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(mesh->id(), g).first->second;
}

GLuint GpuCache::texture(const std::shared_ptr<const Texture>& t) {
    GpuTexture& g = textures_[t->id()];
    if (!g.id) {
        glGenTextures(1, &g.id);
        g.source = t;
    }
    if (g.version != t->version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Rows are read without padding: a one-channel image 3 pixels wide takes 3 bytes a row,
        // where GL's default alignment of 4 would step by 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLenum fmt = t->channels() == 1 ? GL_RED : GL_RGBA;
        GLint internal = t->channels() == 1 ? GL_R8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t->width(), t->height(), 0, fmt, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
        // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps, without which
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.version = t->version();
    }
    return g.id;
}

void GpuCache::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            // The entry holds the GL names, so they are deleted before it is erased.
            deleteGpuMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace bk
