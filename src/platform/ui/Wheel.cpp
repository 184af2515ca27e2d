/*
 * Draws a disc of equal sectors and works out which one is at the top. Angles run clockwise from
 * straight up, with slot i centred at i × step + turn. Drawing and slotAtTop both take the turn
 * from the object's rotation, so the answer agrees with the picture.
 */
#include "platform/ui/Wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace bk {

namespace {
float slotDegrees(std::size_t n) {
    return n ? 360.0f / float(n) : 360.0f;
}
} // namespace

float Wheel::angleFor(std::size_t slot) const {
    // Of 8 slots, slot 3 sits at 135 degrees, so a turn of -135 brings it to the top.
    return -slotDegrees(slots.size()) * float(slot);
}

float Wheel::turn() const {
    // The object's local x axis, seen from the camera's side of the screen.
    Vec3 x = transform().localRotation() * kRight;
    // The result lies within -180 to 180, so whole turns of a spin are not counted.
    return std::atan2(x.y, x.x) * kRad2Deg;
}

std::size_t Wheel::slotAtTop() const {
    if (slots.empty()) return 0;
    float step = slotDegrees(slots.size());
    // Slot i sits at i × step + turn; the top is 0.
    float at = std::fmod(-turn() + step * 0.5f, 360.0f);
    if (at < 0) at += 360.0f;
    // Rounding can bring at up to 360, which would index one past the end.
    return std::min(slots.size() - 1, std::size_t(at / step));
}

void Wheel::draw(Layer2D& layer, float alpha, float scale) {
    const Rect& r = screenRect();
    Vec2 c = r.center();
    float radius = std::min(r.w, r.h) * 0.5f;
    if (radius <= 0 || slots.empty()) return;
    float rim = std::max(2.0f, 6.0f * scale);
    layer.circle(c, radius, withAlpha(rimColor, alpha), 72);
    float step = slotDegrees(slots.size());
    float turned = turn();
    float inner = radius - rim;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        float mid = float(i) * step + turned;
        layer.sector(c, inner, mid - step * 0.5f, mid + step * 0.5f,
                     withAlpha(slots[i].color, alpha), 10);
    }
    // A second pass, so that no sector covers a neighbour's label.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        float mid = (float(i) * step + turned) * kDeg2Rad;
        Vec2 at = c + inner * 0.64f * Vec2(std::sin(mid), -std::cos(mid));
        float px = labelSize * scale;
        float h = layer.textHeight(slots[i].label, px);
        float d = std::max(1.0f, 2.0f * scale);
        layer.text({at.x + d, at.y - h * 0.5f + d}, slots[i].label, px,
                   withAlpha({0, 0, 0, 0.6f}, alpha), TextAlign::Center);
        layer.text({at.x, at.y - h * 0.5f}, slots[i].label, px, withAlpha(labelColor, alpha),
                   TextAlign::Center);
    }
    layer.circle(c, radius * 0.16f, withAlpha(rimColor, alpha), 32);
    // The pointer: a wedge pointing down into the top slot, inside the square.
    float w = radius * 0.13f;
    Vec2 tip{c.x, c.y - radius + w * 1.4f};
    // The larger dark triangle goes first and shows as an outline.
    layer.triangle({c.x - w - 2 * scale, r.y - 2 * scale}, {c.x + w + 2 * scale, r.y - 2 * scale},
                   tip + Vec2(0, 3 * scale), withAlpha({0.1f, 0.05f, 0.05f, 1}, alpha));
    layer.triangle({c.x - w, r.y}, {c.x + w, r.y}, tip, withAlpha(pointerColor, alpha));
}

} // namespace bk
