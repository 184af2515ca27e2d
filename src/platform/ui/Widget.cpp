#include "platform/ui/Widget.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace bk {

float Widget::effectiveAlpha() const {
    float a = 1;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->object().getComponents<CanvasGroup>())
            if (g->enabled()) a *= clamp01(g->alpha);
    return a;
}

bool Widget::receivesPointer() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->object().getComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

bool Widget::interactableInTree() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->object().getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

Canvas* Widget::canvas() const {
    return object().getComponentInParent<Canvas>();
}

Widget* Widget::pointerHandler() {
    for (Transform* t = &transform(); t; t = t->parent())
        for (Widget* w : t->object().getComponents<Widget>())
            if (w->isActiveAndEnabled() && w->handlesPointer()) return w;
    return nullptr;
}

void Widget::draw(Layer2D&, float, float) {}

} // namespace bk
