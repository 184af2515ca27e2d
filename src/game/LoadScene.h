#pragma once
#include <memory>

#include "platform/scene/Component.h"

namespace bk {

class LoadOperation;

// The scene changer: every change after the main menu has opened passes
// through the loading scene, which loads the scene asked for.
class LoadScene : public Component {
public:
    static constexpr const char* kLoadingSceneName = "4. Loading";

    // Saves the scene wanted and switches to the loading scene.
    void LoadSceneString(int buildIndex);

private:
    Task WaitForAnim();
};

} // namespace bk
