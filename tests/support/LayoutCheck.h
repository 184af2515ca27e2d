#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bk {
class Engine;
}

namespace bk::test {

// Lays the interface out for a screen size and reports what a player would
// see collide: the drawn glyphs of two texts, two controls (buttons, bars,
// sliders, toggles), a text running over a control it is not written on, or anything reaching past
// the screen's edge. Only what is shown counts, and a screen shown over others (a canvas group,
// with its backdrop) is checked against itself and against what belongs to no screen (the gold
// display, the match's bars).
std::vector<std::string> layoutFaults(Engine& engine, const Vec2& screen);

} // namespace bk::test
