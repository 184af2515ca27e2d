/*
 * Looks layers up in a fixed table, name to index and back; when two share a name, the lowest
 * index wins.
 */
#include "platform/scene/Layers.h"

namespace bk {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::nameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would match one.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string Layers::layerToName(int layer) const {
    if (layer < 0 || layer >= kCount) return {};
    return names_[layer];
}

void Layers::define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) return;
    names_[layer].assign(name);
}

} // namespace bk
