#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Widget.h"

namespace bk {

// A horizontal slider; dragging anywhere on it sets the value.
class Slider : public Widget {
public:
    Slider() { raycastTarget = true; }
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Vec4 backColor{0.15f, 0.15f, 0.2f, 0.9f};
    Vec4 fillColor{0.95f, 0.75f, 0.2f, 1};
    Vec4 handleColor{1, 1, 1, 1};
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); tells the listeners when it changes.
    void setValue(float v);
    // Sets without telling the listeners (a screen showing a saved value).
    void setValueWithoutNotify(float v);
    float normalizedValue() const;

    bool handlesPointer() const override { return true; }
    void pointerDown(const Vec2& p) override { pointerDrag(p); }
    void pointerDrag(const Vec2& p) override;
    void draw(Layer2D& layer, float alpha, float scale) override;

private:
    float clampValue(float v) const;
    float value_ = 0;
};

} // namespace bk
