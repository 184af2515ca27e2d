#include "game/LoadingProcess.h"

#include <cmath>
#include <string>

#include "game/SaveManager.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bk {

void LoadingProcess::onStart() {
    startTask(Load());
}

Task LoadingProcess::Load() {
    SaveManager* save = SaveManager::GetInstance(engine());
    op_ = engine().loadSceneAsync(save ? save->GetChoosenScene() : 1);
    // A scene that does not exist leaves this one on screen.
    if (!op_) co_return;
    // op_ lives as long as this component, and the task dies with it. (An
    // owning copy captured in the awaited temporary lost a reference when a
    // waiting task was destroyed: GCC 12 ends such temporaries twice.)
    co_await waitUntil([this] { return op_->isDone(); });
}

void LoadingProcess::onFrame() {
    if (!op_) return;
    float p = op_->progress();
    if (Slider* s = progressBar.get()) s->setValueWithoutNotify(p);
    if (Text* t = progressText.get()) t->text = std::to_string(int(std::floor(p * 100))) + " %";
}

} // namespace bk
