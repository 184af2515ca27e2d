#pragma once
// What a fighter asks of the match around it. The fighter package cannot see
// the game layer, so the game layer answers through these links when it is
// present (see CointainerManager::ProvideToFighters); a fighter on its own (the
// lab, fighter tests) gets empty answers and keeps its own fields. The links
// belong to an engine, as its fighters and match do.
#include <functional>

#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

// The scene's shared parents and points, as the container holder has them.
struct SceneContainers {
    Handle<Transform> weaponContainer;
    Handle<Transform> dismemberContainer;
    Handle<Transform> shellContainer;
    Handle<Transform> particleContainer;
    Handle<Transform> equipIndicator;
    Handle<Transform> crossHair;
    Handle<Transform> resetPos;
    Handle<Transform> particlePoint;
};

class FighterLinks {
public:
    // The engine's links: each engine's fighters ask their own match.
    static FighterLinks& of(Engine& engine);

    // The scene's containers; all none when no game layer answers.
    SceneContainers containers() const;
    void setContainers(std::function<SceneContainers()> fn);

    // The match's result screens (the game manager's ShowWin / ShowLose, found
    // through its singleton); nothing happens when no game layer answers.
    void ShowWin() const;
    void ShowLose() const;
    void setResults(std::function<void()> showWin, std::function<void()> showLose);

private:
    std::function<SceneContainers()> containers_;
    std::function<void()> win_, lose_;
};

} // namespace bk
