// levels.json as anything at all: a catalog or one short line.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzCheck.h"
#include "content/LevelCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        bk::LevelCatalog::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                "levels.json");
    } catch (const std::runtime_error& e) {
        bk::expectOneLine(e.what());
    }
    return 0;
}
