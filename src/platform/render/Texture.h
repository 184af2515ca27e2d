#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bk {

// An image in memory: 8-bit RGBA, or one 8-bit channel (coverage masks such
// as font atlases). The renderer uploads it when first drawn and again after
// its pixels change; no GL is needed to make or edit one.
class Texture {
public:
    Texture(int width, int height, int channels, std::vector<std::uint8_t> pixels);
    // A width × height image filled with one RGBA colour.
    static std::shared_ptr<Texture> solid(int width, int height, std::uint32_t rgba);
    // Reads a PNG or JPEG; throws std::runtime_error naming the file and the fault.
    static std::shared_ptr<Texture> load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void setPixels(std::vector<std::uint8_t> pixels);

    std::uint64_t id() const { return id_; }
    // Grows whenever the pixels change.
    std::uint64_t version() const { return version_; }
    // Bilinear by default; nearest for pixel art and exact test patterns.
    bool smooth = true;

private:
    int width_, height_, channels_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

} // namespace bk
