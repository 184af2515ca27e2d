#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class Slider;

// The start-up scene: a bar that fills for loadingTime seconds, then the
// main menu.
class LoadingMainMenu : public Component {
public:
    static constexpr int kMainMenuBuildIndex = 1;

    Handle<Slider> loadingSlider;
    float loadingTime = 4;

    void onStart() override;

private:
    Task Fill();
};

} // namespace bk
