#pragma once
#include "platform/ui/Widget.h"

namespace bk {

// A hit-point bar: the fill shows the value at once; a light trailing bar
// follows it down after a short pause, so a hit reads as a chunk lost.
class HealthBar : public Widget {
public:
    Vec4 fillColor{0.2f, 0.85f, 0.3f, 1};
    Vec4 trailColor{1, 0.95f, 0.8f, 1};
    Vec4 backColor{0.05f, 0.05f, 0.08f, 0.75f};
    float trailDelay = 0.35f; // seconds before the trailing bar moves
    float trailSpeed = 0.8f;  // fractions of the bar per second

    // Takes m as the maximum and shows the bar full.
    void initialise(float maxValue);
    // The value becomes v clamped to 0…max, with the damage animation. A bar
    // never initialised only writes a warning.
    void updateValue(float v);

    bool initialised() const { return initialised_; }
    float value() const { return value_; }
    float maxValue() const { return max_; }
    float trailingValue() const { return trail_; }

    void onFrame() override;
    void draw(Layer2D& layer, float alpha, float scale) override;

private:
    bool initialised_ = false;
    float max_ = 0;
    float value_ = 0;
    float trail_ = 0;
    float sinceHit_ = 0;
};

} // namespace bk
