#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bk {

// PNG files of rendered frames.
class Screenshot {
public:
    // rgba rows top first; false (and one log line naming the file) on failure.
    static bool writePng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba);
};

} // namespace bk
