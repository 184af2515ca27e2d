#pragma once
// What a fighter asks of the match around it. The fighter package cannot see
// the game layer, so the game layer answers through these links when it is
// present (see CointainerManager::ProvideToFighters); a fighter on its own (the
// lab, fighter tests) gets empty answers and keeps its own fields.
#include <functional>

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
    // The scene's containers; all none when no game layer answers.
    static SceneContainers containers();
    static void setContainers(std::function<SceneContainers()> fn);

    // The match's result screens (the game manager's ShowWin / ShowLose, found
    // through its singleton); nothing happens when no game layer answers.
    static void ShowWin();
    static void ShowLose();
    static void setResults(std::function<void()> showWin, std::function<void()> showLose);

private:
    static std::function<SceneContainers()>& containersFn();
    struct Results {
        std::function<void()> win, lose;
    };
    static Results& results();
};

} // namespace bk
