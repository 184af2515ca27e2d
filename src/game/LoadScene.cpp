#include "game/LoadScene.h"

#include "game/SaveManager.h"
#include "platform/scene/Engine.h"

namespace bk {

void LoadScene::LoadSceneString(int buildIndex) {
    if (SaveManager* save = SaveManager::GetInstance(engine())) save->SetChoosenScene(buildIndex);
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
    // The frame keeps op alive while the task waits; the condition holds a
    // plain pointer. (An owning copy captured in the awaited temporary lost a
    // reference when a waiting task was destroyed: GCC 12 ends such
    // temporaries twice.)
    LoadOperation* loading = op.get();
    co_await waitUntil([loading] { return loading->isDone(); });
}

} // namespace bk
