/*
 * Keeps the callbacks given to setContainers and setResults, one set per engine, and calls them on
 * request. Containers are asked for afresh on each call, and setResults replaces both result
 * callbacks together.
 */
#include "fighter/FighterLinks.h"

namespace bk {

FighterLinks& FighterLinks::of(Engine& engine) {
    return engine.state<FighterLinks>();
}

SceneContainers FighterLinks::containers() const {
    return containers_ ? containers_() : SceneContainers{};
}

void FighterLinks::setContainers(std::function<SceneContainers()> fn) {
    containers_ = std::move(fn);
}

void FighterLinks::ShowWin() const {
    if (win_) win_();
}

void FighterLinks::ShowLose() const {
    if (lose_) lose_();
}

void FighterLinks::setResults(std::function<void()> showWin, std::function<void()> showLose) {
    win_ = std::move(showWin);
    lose_ = std::move(showLose);
}

} // namespace bk
