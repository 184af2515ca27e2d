#pragma once
#include "platform/core/Math.h"
#include "platform/render/Layer2D.h"
#include "platform/scene/Component.h"

namespace bk {

class Canvas;
class UiSystem;

// The rectangle of an interface element, laid out in its canvas's reference
// units (y down, origin top left) from anchors in its parent's rectangle.
// Children are drawn after their parents, siblings in order; the object's
// local scale scales the drawn rectangle about the pivot.
class Widget : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0}; // of the pivot, from the anchors' reference point
    Vec2 size{100, 100}; // added to the anchors' span
    // Takes pointer presses (they stop here even when nothing handles them).
    bool raycastTarget = false;

    // Anchors to a corner, an edge or the whole parent ("stretch").
    void setAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }

    // Rectangle in screen pixels, as last laid out.
    const Rect& screenRect() const { return screenRect_; }
    // Opacity from the canvas groups above (and this object's own).
    float effectiveAlpha() const;
    bool receivesPointer() const; // visible groups that catch pointer input all the way up
    bool interactableInTree() const;
    Canvas* canvas() const;

    // Draws itself; called in tree order by the interface system.
    virtual void draw(Layer2D& layer, float alpha, float scale);
    // Pointer hooks in screen pixels; return false to let the press fall to
    // the parent's handler.
    virtual bool handlesPointer() const { return false; }
    virtual void pointerDown(const Vec2&) {}
    virtual void pointerDrag(const Vec2&) {}
    virtual void pointerUp(const Vec2&, bool /*inside*/) {}

    // Own pointer-press handler or the nearest ancestor's.
    Widget* pointerHandler();

private:
    friend class UiSystem;
    Rect screenRect_;
};

// Converts between a colour and the widget's opacity.
inline Vec4 withAlpha(const Vec4& c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

} // namespace bk
