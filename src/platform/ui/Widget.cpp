/*
 * Walks from a widget's object up to the root to find its opacity, whether it may be pressed or
 * used, and which widget handles its presses.
 */
#include "platform/ui/Widget.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace bk {

namespace {

// Visits the enabled canvas groups on w's object and its ancestors, nearest
// first, while visit(group) answers true; false when one stopped the walk.
template <class Visit> bool walkGroups(const Widget& w, Visit visit) {
    for (const Transform* t = &w.transform(); t; t = t->parent())
        if (!t->object().forEachComponent<CanvasGroup>(
                [&](CanvasGroup& g) { return !g.enabled() || visit(g); }))
            return false;
    return true;
}

} // namespace

float Widget::effectiveAlpha() const {
    float a = 1;
    walkGroups(*this, [&](const CanvasGroup& g) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        a *= clamp01(g.alpha);
        return true;
    });
    return a;
}

bool Widget::receivesPointer() const {
    // One enabled group that says no is enough, wherever it sits; with no groups the answer is
    // true.
    return walkGroups(*this, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool Widget::interactableInTree() const {
    return walkGroups(*this, [](const CanvasGroup& g) { return g.interactable; });
}

Canvas* Widget::canvas() const {
    return object().getComponentInParent<Canvas>();
}

// The search starts at this widget's own object, so a widget that handles nothing passes its press
// to the nearest ancestor that does.
Widget* Widget::pointerHandler() {
    for (Transform* t = &transform(); t; t = t->parent())
        for (Widget* w : t->object().getComponents<Widget>())
            if (w->isActiveAndEnabled() && w->handlesPointer()) return w;
    return nullptr;
}

void Widget::draw(Layer2D&, float, float) {}

} // namespace bk
