#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace bk {

// A stain on the floor: it takes a random size and one of two looks when
// made, waits, then shrinks into the surface and is removed.
class BK_Stain : public Component {
public:
    // Seconds before it starts to shrink.
    float stainDuration = 6;
    // Scale units per second (y shrinks at half this).
    float fadeSpeed = 1;
    Vec3 startSize{0.1f, 0.05f, 0.1f};
    // The random growth added to x and z is drawn from minSize…maxSize.
    float minSize = 0.01f;
    float maxSize = 0.12f;
    Material lightVariant;
    Material darkVariant;
    // The scene object that collects stains.
    std::string containerName = "Stain_Container";

    void StartFade();

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    bool isFading() const { return fading; }

private:
    bool fading = false;
};

} // namespace bk
