#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

// Root of an interface tree. Widgets are laid out in reference units and the
// whole canvas is scaled to the screen, so a layout made for 1280×720 reads
// the same on a phone-sized window and on full HD.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    // 0 scales with the width, 1 with the height, between blends them.
    float matchWidthOrHeight = 0.5f;
    // Higher orders draw on top and get pointer presses first.
    int sortOrder = 0;
    // Reference units at the bottom of the screen kept for this canvas (a
    // banner): every other canvas lays out in what is left above them.
    float reserveBottom = 0;

    float scaleFor(const Vec2& screen) const;
};

} // namespace bk
