#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bk {

// Named layers, 0 to 31. "Default" is layer 0; the game names the others.
// Each engine has its own table (Engine::layers).
class Layers {
public:
    static constexpr int kCount = 32;
    Layers();
    // Index of a named layer, or -1 when no layer has that name.
    int nameToLayer(std::string_view name) const;
    std::string layerToName(int layer) const;
    // Names a layer at a fixed index (replacing any name it had).
    void define(int layer, std::string_view name);
    // Mask with the bits of every named layer given; unknown names add nothing.
    template <class... Names> std::uint32_t mask(Names... names) const {
        std::uint32_t m = 0;
        ((m |= bit(nameToLayer(names))), ...);
        return m;
    }
    static std::uint32_t bit(int layer) {
        return layer < 0 || layer >= kCount ? 0u : (1u << layer);
    }

private:
    std::array<std::string, kCount> names_;
};

} // namespace bk
