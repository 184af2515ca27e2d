#pragma once
#include <memory>

#include "platform/ui/Widget.h"

namespace bk {

// A filled rectangle, plain or showing a texture; fillAmount crops it from the left.
class Image : public Widget {
public:
    Image() { raycastTarget = true; }
    Vec4 color{1, 1, 1, 1};
    std::shared_ptr<const Texture> texture;
    float fillAmount = 1;
    float outline = 0; // border width in reference units, drawn darker

    void draw(Layer2D& layer, float alpha, float scale) override;
};

} // namespace bk
