#pragma once
#include <string>
#include <vector>

#include "platform/ui/Widget.h"

namespace bk {

// A prize wheel: slots of equal size round a disc in the widget's square,
// slot 0 centred straight up and the others clockwise after it, each with
// its label kept upright. The disc turns with its object's rotation about z
// (a positive angle turns it clockwise on screen), so a tween on the object
// spins it. The pointer over the top marks the winning slot; it does not turn.
class Wheel : public Widget {
public:
    struct Slot {
        std::string label;
        Vec4 color{1, 1, 1, 1};
    };
    std::vector<Slot> slots;
    Vec4 rimColor{0.95f, 0.8f, 0.3f, 1};
    Vec4 labelColor{1, 1, 1, 1};
    Vec4 pointerColor{0.95f, 0.25f, 0.2f, 1};
    float labelSize = 26; // reference units

    // The angle about z, in degrees, that brings slot i under a pointer at the top.
    float angleFor(std::size_t slot) const;
    // The turn now shown, in degrees clockwise.
    float turn() const;
    // The slot under the pointer at the top.
    std::size_t slotAtTop() const;

    void draw(Layer2D& layer, float alpha, float scale) override;
};

} // namespace bk
