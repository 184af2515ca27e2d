#pragma once
#include "platform/scene/Component.h"

namespace bk {

// Opacity and input switches for a widget and everything under it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true; // catches pointer input

    // Shown: opaque, catching input, interactable; hidden: the opposite.
    void show(bool on) {
        alpha = on ? 1.0f : 0.0f;
        interactable = on;
        blocksRaycasts = on;
    }
    bool shown() const { return alpha > 0 && blocksRaycasts && interactable; }
};

} // namespace bk
