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

FighterLinks::Results& FighterLinks::results() {
    static Results r;
    return r;
}

void FighterLinks::ShowWin() {
    if (results().win) results().win();
}

void FighterLinks::ShowLose() {
    if (results().lose) results().lose();
}

void FighterLinks::setResults(std::function<void()> showWin, std::function<void()> showLose) {
    results() = {std::move(showWin), std::move(showLose)};
}

void FighterLinks::setContainers(std::function<SceneContainers()> fn) {
    containersFn() = std::move(fn);
}

} // namespace bk
