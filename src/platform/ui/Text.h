#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace bk {

// A line or block of text inside its rectangle.
class Text : public Widget {
public:
    std::string text;
    float fontSize = 32; // reference units
    Vec4 color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool verticalCenter = true;
    // A dark copy drawn one unit down and right, for text over the arena.
    bool shadow = true;

    void draw(Layer2D& layer, float alpha, float scale) override;
};

} // namespace bk
