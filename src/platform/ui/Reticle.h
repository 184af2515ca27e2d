#pragma once
#include "platform/ui/Widget.h"

namespace bk {

// An aiming mark: a ring and four ticks pointing in at the centre of its
// rectangle, with the centre itself left open to see the target through.
class Reticle : public Widget {
public:
    Vec4 color{1, 1, 1, 1};
    float thickness = 2; // of the ring and the ticks, reference units

    void draw(Layer2D& layer, float alpha, float scale) override;
};

} // namespace bk
