#include "fighter/FighterLinks.h"

namespace bk {

std::function<SceneContainers()>& FighterLinks::containersFn() {
    static std::function<SceneContainers()> fn;
    return fn;
}

SceneContainers FighterLinks::containers() {
    auto& fn = containersFn();
    return fn ? fn() : SceneContainers{};
}

void FighterLinks::setContainers(std::function<SceneContainers()> fn) {
    containersFn() = std::move(fn);
}

} // namespace bk
