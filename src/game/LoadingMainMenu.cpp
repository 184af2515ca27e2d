#include "game/LoadingMainMenu.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"

namespace bk {

void LoadingMainMenu::onStart() {
    startTask(Fill());
}

// A quarter of the bar per second, whatever loadingTime is: with the
// default 4 s it is full as the menu opens.
Task LoadingMainMenu::Fill() {
    while (loadingTime > 0) {
        float dt = engine().time.deltaTime();
        if (Slider* s = loadingSlider.get()) s->setValueWithoutNotify(s->value() + dt * 0.25f);
        loadingTime -= dt;
        co_await nextFrame();
    }
    engine().loadScene(kMainMenuBuildIndex);
}

} // namespace bk
