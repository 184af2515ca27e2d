/*
 * Checks an RGBA picture and writes it as a PNG through stb, creating the target directory first
 * if the path names one.
 */
#include "platform/render/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace bk {

bool Screenshot::writePng(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba) {
    // A longer buffer is accepted; only the first width * height * 4 bytes are used.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        logWarning("screenshot: no picture to write to " + path);
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // The error code is not examined: if the directory cannot be made, the write below fails and
    // is reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        logWarning("screenshot: cannot write " + path +
                   (errno ? std::string(": ") + std::strerror(errno) : ""));
        return false;
    }
    return true;
}

} // namespace bk
