#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/Joystick.h"

namespace bk {

UiSystem& UiSystem::of(Engine& engine) {
    return engine.systemOrAdd<UiSystem>(engine);
}

void UiSystem::layoutNode(SceneObject& o, const Rect& parent, float scale,
                          std::vector<Entry>* out) {
    if (!o.activeInHierarchy()) return;
    Rect r = parent; // an object with no widget passes its parent's rectangle on
    auto widgets = o.getComponents<Widget>();
    if (!widgets.empty()) {
        const Widget& w = *widgets.front();
        Vec2 pPos{parent.x, parent.y}, pSize{parent.w, parent.h};
        Vec2 span = (w.anchorMax - w.anchorMin) * pSize;
        Vec2 sz = span + w.size;
        Vec2 ref = pPos + (w.anchorMin + (w.anchorMax - w.anchorMin) * w.pivot) * pSize;
        Vec2 pivotAt = ref + w.position;
        Vec3 ls = o.transform().localScale();
        Vec2 drawn = sz * Vec2(ls.x, ls.y);
        Vec2 topLeft = pivotAt - w.pivot * drawn;
        r = {topLeft.x, topLeft.y, drawn.x, drawn.y};
        Rect px{r.x * scale, r.y * scale, r.w * scale, r.h * scale};
        for (Widget* each : widgets) {
            each->screenRect_ = px;
            if (out && each->isActiveAndEnabled()) out->push_back({each, scale});
        }
    }
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        layoutNode(o.transform().child(i)->object(), r, scale, out);
}

void UiSystem::collect(std::vector<Entry>& out) {
    auto canvases = engine_.findComponents<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        float scale = c->scaleFor(screen_);
        Rect whole{0, 0, screen_.x / scale, screen_.y / scale};
        // The canvas object itself spans the screen; its children lay out inside.
        for (std::size_t i = 0; i < c->transform().childCount(); ++i)
            layoutNode(c->transform().child(i)->object(), whole, scale, &out);
        for (Widget* w : c->object().getComponents<Widget>()) {
            w->screenRect_ = {0, 0, screen_.x, screen_.y};
        }
    }
}

void UiSystem::layout() {
    std::vector<Entry> ignored;
    collect(ignored);
}

Widget* UiSystem::hitTest(const Vec2& p) {
    std::vector<Entry> order;
    collect(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Widget* w = it->widget;
        if (!w->raycastTarget || !w->receivesPointer()) continue;
        if (w->screenRect().contains(p)) return w;
    }
    return nullptr;
}

void UiSystem::pointerDown(int id, const Vec2& p) {
    captured_.erase(id);
    Widget* hit = hitTest(p);
    if (!hit) return;
    Widget* handler = hit->pointerHandler();
    // A press on a widget that handles nothing stops there (a shown screen).
    if (!handler || !handler->interactableInTree()) return;
    captured_[id] = Handle<Widget>(handler);
    handler->pointerDown(p);
}

void UiSystem::pointerMove(int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end()) return;
    if (Widget* w = it->second.get()) w->pointerDrag(p);
}

void UiSystem::pointerUp(int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end()) return;
    Handle<Widget> h = it->second;
    captured_.erase(it);
    if (Widget* w = h.get()) {
        Widget* hit = hitTest(p); // lays the tree out, w included, first
        bool inside = w->screenRect().contains(p) && hit && hit->pointerHandler() == w;
        w->pointerUp(p, inside);
    }
}

void UiSystem::readInput() {
    Input* in = engine_.system<Input>();
    if (!in) return;
    if (target_) screen_ = target_->size();
    // The mouse is pointer 0; fingers keep their own ids above it.
    Vec2 m = in->mousePosition();
    if (in->mouseButtonDown(0)) pointerDown(0, m);
    if (in->mouseButton(0)) pointerMove(0, m);
    if (in->mouseButtonUp(0)) pointerUp(0, m);
    for (const Input::Touch& t : in->touches()) {
        int id = 1 + static_cast<int>(t.id & 0xffff);
        switch (t.phase) {
        case Input::Touch::Phase::Began:
            pointerDown(id, t.position);
            break;
        case Input::Touch::Phase::Moved:
            pointerMove(id, t.position);
            break;
        case Input::Touch::Phase::Ended:
            pointerUp(id, t.position);
            break;
        }
    }
    setKeyboardAxes(in->keyboardAxes());
    setPadAxes(in->padStick());
}

void UiSystem::setKeyboardAxes(const Vec2& v) {
    for (Joystick* j : engine_.findComponents<Joystick>()) j->setKeyboardAxes(v);
}

void UiSystem::setPadAxes(const Vec2& v) {
    for (Joystick* j : engine_.findComponents<Joystick>()) j->setPadAxes(v);
}

bool UiSystem::click(std::string_view objectName) {
    std::vector<Entry> order;
    collect(order);
    for (auto& e : order) {
        if (e.widget->object().name != objectName) continue;
        Widget* intended = e.widget->pointerHandler();
        Vec2 c = e.widget->screenRect().center();
        Widget* hit = hitTest(c);
        Widget* taker = hit ? hit->pointerHandler() : nullptr;
        const int id = 1000;
        pointerDown(id, c);
        pointerUp(id, c);
        return taker && taker == intended;
    }
    return false;
}

void UiSystem::emit(Layer2D& layer) {
    screen_ = layer.size();
    std::vector<Entry> order;
    collect(order);
    for (auto& e : order) {
        float a = e.widget->effectiveAlpha();
        if (a <= 0.001f) continue;
        e.widget->draw(layer, a, e.scale);
    }
}

} // namespace bk
