#include "game/LoadScene.h"

#include "game/SaveManager.h"
#include "platform/scene/Engine.h"

namespace bk {

void LoadScene::LoadSceneString(int buildIndex) {
    if (SaveManager* save = SaveManager::GetInstance()) save->SetChoosenScene(buildIndex);
    // The loading scene runs as fast as it can; the scene it opens sets its own rate.
    engine().settings.vSyncCount = 0;
    engine().settings.targetFrameRate = 200;
    // A game put together without the loading scene (a test's) still changes scene.
    if (!engine().hasScene(kLoadingSceneName)) {
        engine().loadScene(buildIndex);
        return;
    }
    startTask(WaitForAnim());
}

Task LoadScene::WaitForAnim() {
    std::shared_ptr<LoadOperation> op = engine().loadSceneAsync(kLoadingSceneName);
    if (!op) co_return;
    co_await waitUntil([op] { return op->isDone(); });
}

} // namespace bk
