/*
 * Keeps images in main memory, each with a process-wide id and a version that rises on every pixel
 * change, so a GPU copy can be matched to its image and recognised as stale.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <stdexcept>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace bk {

namespace {
std::atomic<std::uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height, int channels, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), channels_(channels), pixels_(std::move(pixels)),
      id_(g_nextTextureId++) {
    // Checks pixels_, since the parameter has already been moved from.
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 4) ||
        pixels_.size() != std::size_t(width) * std::size_t(height) * std::size_t(channels))
        throw std::invalid_argument("texture: pixel data does not match " + std::to_string(width) +
                                    "x" + std::to_string(height) + "x" + std::to_string(channels));
}

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // Red is the highest byte: 0xFF8000FF gives 255, 128, 0, 255.
        px[i] = std::uint8_t(rgba >> 24);
        px[i + 1] = std::uint8_t(rgba >> 16);
        px[i + 2] = std::uint8_t(rgba >> 8);
        px[i + 3] = std::uint8_t(rgba);
    }
    return std::make_shared<Texture>(width, height, 4, std::move(px));
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asks for 4 channels whatever the file holds, so grey or RGB images are expanded; n receives
    // the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) throw std::runtime_error("cannot read image " + path + ": " + stbi_failure_reason());
    std::vector<std::uint8_t> px(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, 4, std::move(px));
}

void Texture::setPixels(std::vector<std::uint8_t> pixels) {
    // Only the byte count is compared, as dimensions and channels are fixed. On a mismatch the old
    // pixels and version remain.
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument("texture: new pixels do not match the texture's size");
    pixels_ = std::move(pixels);
    ++version_;
}

} // namespace bk
