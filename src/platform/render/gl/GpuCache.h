#pragma once
// GPU copies of meshes and images, made on first use. Included only by
// render sources (it pulls in GL).
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace bk {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<const Mesh> source;
};

class GpuCache {
public:
    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The mesh's vertex array, its instance attributes (2 to 10) enabled
    // with a divisor of one; the caller points them at its instances.
    GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh);
    // The image's texture, uploaded again when its version has moved on.
    GLuint texture(const std::shared_ptr<const Texture>& t);
    // Lets go of the copies of meshes and images nobody holds any more.
    void sweep();

private:
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const Texture> source;
    };

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
};

} // namespace bk
