/*
 * Flattens the widget tree into a list in drawing order and bases drawing, hit tests and button
 * focus on it. Drawing walks the list forwards and hit testing backwards, so what is drawn last is
 * pressed first. The list is collected afresh for each such use, which also lays the widgets out
 * again. A pointer stays tied to the widget that took its press until release, while the focus is
 * checked against the current list before it is used, since its screen may have been hidden or
 * covered.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/Joystick.h"

namespace bk {

namespace {
// A flick of the stick past this moves the focus; it must come back inside
// the release circle before the next one counts.
constexpr float kFlickPress = 0.5f;
constexpr float kFlickRelease = 0.25f;

// Screen y grows downwards, so up is negative here, unlike the stick's y.
Vec2 screenWay(UiSystem::Direction d) {
    switch (d) {
    case UiSystem::Direction::Up:
        return {0, -1};
    case UiSystem::Direction::Down:
        return {0, 1};
    case UiSystem::Direction::Left:
        return {-1, 0};
    case UiSystem::Direction::Right:
        return {1, 0};
    }
    return {0, 0};
}
} // namespace

UiSystem& UiSystem::of(Engine& engine) {
    return engine.systemOrAdd<UiSystem>(engine);
}

// Parents enter the list before their children, so children are drawn over them. An inactive
// object leaves out its whole subtree; a disabled widget is left out of the list but still gets a
// rectangle and lays out its children.
void UiSystem::layoutNode(SceneObject& o, const Rect& parent, float scale,
                          std::vector<Entry>* out) {
    if (!o.activeInHierarchy()) return;
    Rect r = parent; // an object with no widget passes its parent's rectangle on
    auto widgets = o.getComponents<Widget>();
    if (!widgets.empty()) {
        // The first widget decides the layout; others on the same object share its rectangle.
        const Widget& w = *widgets.front();
        Vec2 pPos{parent.x, parent.y}, pSize{parent.w, parent.h};
        // Size is added to the span between the anchors. In a 1000 × 500 parent at the origin,
        // anchors (0, 0) to (1, 0), size (-40, 60), pivot (0.5, 0) and position (0, 10) give a
        // span of (1000, 0), a size of 960 × 60 and a pivot point at (500, 10), so the top left is
        // (20, 10).
        Vec2 span = (w.anchorMax - w.anchorMin) * pSize;
        Vec2 sz = span + w.size;
        Vec2 ref = pPos + (w.anchorMin + (w.anchorMax - w.anchorMin) * w.pivot) * pSize;
        Vec2 pivotAt = ref + w.position;
        Vec3 ls = o.transform().localScale();
        // Scaling happens about the pivot, which stays where it is.
        Vec2 drawn = sz * Vec2(ls.x, ls.y);
        Vec2 topLeft = pivotAt - w.pivot * drawn;
        r = {topLeft.x, topLeft.y, drawn.x, drawn.y};
        // Pixels are for the widgets; r stays in reference units for the children.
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
    // Stable, so canvases with equal sortOrder keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    // Compared in pixels because canvases may differ in scale.
    float reserved = 0; // pixels
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->reserveBottom > 0)
            reserved = std::max(reserved, c->reserveBottom * c->scaleFor(screen_));
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        float scale = c->scaleFor(screen_);
        // A canvas that reserves the bottom keeps the full height and the others end above the
        // strip. Reserving 100 units at scale 1.5 takes 150 pixels, so on a 720 pixel screen the
        // others get 570, or 380 units at that scale.
        float height = c->reserveBottom > 0 ? screen_.y : screen_.y - reserved;
        Rect whole{0, 0, screen_.x / scale, height / scale};
        // The canvas object itself spans the screen; its children lay out inside.
        for (std::size_t i = 0; i < c->transform().childCount(); ++i)
            layoutNode(c->transform().child(i)->object(), whole, scale, &out);
        // Widgets on the canvas object itself get a rectangle but do not enter the list, so they
        // are neither drawn nor hit.
        for (Widget* w : c->object().getComponents<Widget>()) {
            w->screenRect_ = {0, 0, screen_.x, screen_.y};
        }
    }
}

void UiSystem::layout() {
    std::vector<Entry> ignored;
    collect(ignored);
}

Widget* UiSystem::topmostAt(const std::vector<Entry>& order, const Vec2& p) {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Widget* w = it->widget;
        // A skipped widget lets the press through to what lies beneath it.
        if (!w->raycastTarget || !w->receivesPointer()) continue;
        if (w->screenRect().contains(p)) return w;
    }
    return nullptr;
}

Widget* UiSystem::hitTest(const Vec2& p) {
    std::vector<Entry> order;
    collect(order);
    return topmostAt(order, p);
}

void UiSystem::pointerDown(int id, const Vec2& p) {
    // Forgets an earlier press of this pointer that had no release.
    captured_.erase(id);
    Widget* hit = hitTest(p);
    if (!hit) return;
    // The handler may be an ancestor of the widget that was hit.
    Widget* handler = hit->pointerHandler();
    // A press on a widget that handles nothing stops there (a shown screen).
    if (!handler || !handler->interactableInTree()) return;
    captured_[id] = Handle<Widget>(handler);
    handler->pointerDown(p);
}

void UiSystem::pointerMove(int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end()) return;
    // Drags keep going to the widget that took the press, even after the pointer has left it.
    if (Widget* w = it->second.get()) w->pointerDrag(p);
}

void UiSystem::pointerUp(int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end()) return;
    // Copied out because the erase invalidates the iterator. Erasing before the call means that a
    // new press with this id, started by the widget's own code, is kept.
    Handle<Widget> h = it->second;
    captured_.erase(it);
    if (Widget* w = h.get()) {
        Widget* hit = hitTest(p); // lays the tree out, w included, first
        // Being within the rectangle is not enough: something may now cover w at this point.
        bool inside = w->screenRect().contains(p) && hit && hit->pointerHandler() == w;
        w->pointerUp(p, inside);
    }
}

void UiSystem::readInput() {
    Input* in = engine_.system<Input>();
    if (!in) return;
    // Presses are then laid out for the same size that emit draws at.
    if (target_) screen_ = target_->size();
    // The mouse is pointer 0; fingers keep their own ids above it.
    Vec2 m = in->mousePosition();
    // In this order a press and release within one frame still make a whole click.
    if (in->mouseButtonDown(0)) pointerDown(0, m);
    if (in->mouseButton(0)) pointerMove(0, m);
    if (in->mouseButtonUp(0)) pointerUp(0, m);
    for (const Input::Touch& t : in->touches()) {
        // Touch id 0 becomes pointer 1, so a finger is not taken for the mouse; the results run
        // from 1 to 65536.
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
    readNavigation(*in);
}

void UiSystem::readNavigation(const Input& in) {
    struct Way {
        PadButton pad;
        Key key;
        Direction to;
    };
    static constexpr Way ways[] = {{PadButton::DPadUp, Key::Up, Direction::Up},
                                   {PadButton::DPadDown, Key::Down, Direction::Down},
                                   {PadButton::DPadLeft, Key::Left, Direction::Left},
                                   {PadButton::DPadRight, Key::Right, Direction::Right}};
    for (const Way& w : ways)
        if (in.padButtonDown(w.pad) || in.keyDown(w.key)) navigate(w.to);

    Vec2 s = in.padStick();
    float len = glm::length(s);
    // Between the two radii nothing changes, so a trembling stick does not repeat. A push to 0.6
    // moves the focus; easing to 0.4 and pushing to 0.6 again does nothing until the stick has
    // been under 0.25.
    if (len < kFlickRelease) {
        stickCentred_ = true;
    } else if (stickCentred_ && len > kFlickPress) {
        stickCentred_ = false;
        // The longer axis decides a diagonal, and a tie counts as vertical.
        if (std::abs(s.x) > std::abs(s.y))
            navigate(s.x > 0 ? Direction::Right : Direction::Left);
        else
            navigate(s.y > 0 ? Direction::Up : Direction::Down);
    }

    // Down before up: a tap shorter than a frame still clicks.
    if (in.padButtonDown(PadButton::A) || in.keyDown(Key::Enter)) pressFocus();
    if (in.padButtonUp(PadButton::A) || in.keyUp(Key::Enter)) releaseFocus();
}

void UiSystem::setKeyboardAxes(const Vec2& v) {
    for (Joystick* j : engine_.findComponents<Joystick>()) j->setKeyboardAxes(v);
}

void UiSystem::setPadAxes(const Vec2& v) {
    for (Joystick* j : engine_.findComponents<Joystick>()) j->setPadAxes(v);
}

// Climbs to the root and lets later finds replace earlier ones, so the enabled group nearest the
// root remains. The visitor answers true to keep the walk going. Null means that no enabled group
// lies above w.
const CanvasGroup* UiSystem::outermostGroup(const Widget& w) {
    const CanvasGroup* found = nullptr;
    for (const Transform* t = &w.transform(); t; t = t->parent())
        t->object().forEachComponent<CanvasGroup>([&](CanvasGroup& g) {
            if (g.enabled()) found = &g;
            return true;
        });
    return found;
}

// Gathers the buttons that a press at their centre would reach, then keeps those of one screen.
// The result is in drawing order and may be empty.
std::vector<Button*> UiSystem::focusable(const std::vector<Entry>& order) {
    std::vector<std::pair<Button*, const CanvasGroup*>> reachable;
    for (const Entry& e : order) {
        auto* b = dynamic_cast<Button*>(e.widget);
        if (!b || !b->interactable || !b->interactableInTree() || b->effectiveAlpha() <= 0.001f)
            continue;
        const CanvasGroup* screen = outermostGroup(*b);
        if (!screen) continue;
        // Covered by a screen shown over it: a finger could not press it either.
        Widget* hit = topmostAt(order, b->screenRect().center());
        if (!hit || hit->pointerHandler() != b) continue;
        reachable.emplace_back(b, screen);
    }
    std::vector<Button*> out;
    if (reachable.empty()) return out;
    // The last reachable button is drawn over the earlier ones, so its screen counts as the top
    // one. With two buttons from one screen followed by three from another, the three are kept.
    const CanvasGroup* top = reachable.back().second;
    for (auto& [b, screen] : reachable)
        if (screen == top) out.push_back(b);
    return out;
}

Button* UiSystem::refreshFocus(const std::vector<Entry>& order) {
    std::vector<Button*> list = focusable(order);
    Button* current = focus_.get();
    // A focus that is still valid stays; otherwise the first button in drawing order takes it, or
    // none does.
    if (!current || std::find(list.begin(), list.end(), current) == list.end())
        setFocus(list.empty() ? nullptr : list.front());
    return focus_.get();
}

void UiSystem::setFocus(Button* b) {
    Button* old = focus_.get();
    if (old == b) return;
    if (old) old->focused_ = false;
    // A press the focus leaves is let go outside, as a finger sliding off would.
    if (Button* p = pressing_.get(); p && p != b) {
        // Cleared before the call so that a later releaseFocus does not end the same press twice.
        pressing_.reset();
        p->pointerUp(p->screenRect().center(), false);
    }
    focus_ = Handle<Button>(b);
    if (b) b->focused_ = true;
}

Button* UiSystem::focus() {
    std::vector<Entry> order;
    collect(order);
    return refreshFocus(order);
}

void UiSystem::moveFocus(Direction d) {
    std::vector<Entry> order;
    collect(order);
    Button* from = refreshFocus(order);
    if (!from) return;
    Vec2 way = screenWay(d), at = from->screenRect().center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : focusable(order)) {
        Vec2 v = b->screenRect().center() - at;
        float along = glm::dot(v, way);
        // This also leaves out the focused button itself, whose distance is 0.
        if (along <= 0.5f) continue; // not that way
        // Straight ahead beats nearer but off to the side.
        float aside = std::abs(v.x * way.y - v.y * way.x);
        // A button 100 pixels ahead and 60 aside scores 220 and loses to one 200 straight ahead,
        // which scores 200.
        float score = along + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) setFocus(best);
}

bool UiSystem::pressShortcut(Direction d) {
    std::vector<Entry> order;
    collect(order);
    for (Button* b : focusable(order))
        if (b->shortcut == d) {
            b->click();
            // Leaves the loop at once, as the click may change the tree that the list points into.
            return true;
        }
    return false;
}

void UiSystem::navigate(Direction d) {
    if (!pressShortcut(d)) moveFocus(d);
}

void UiSystem::pressFocus() {
    Button* b = focus();
    if (!b) return;
    pressing_ = Handle<Button>(b);
    b->pointerDown(b->screenRect().center());
}

void UiSystem::releaseFocus() {
    Button* b = pressing_.get();
    // Cleared before focus() is asked: if that moves the focus, setFocus would otherwise end this
    // press too, and b would get two releases.
    pressing_.reset();
    if (!b) return;
    bool still = focus() == b;
    b->pointerUp(b->screenRect().center(), still);
}

// The first widget of that name in drawing order decides. The press goes to whatever is on top at
// its centre, so a covering widget receives it and the answer is then false.
bool UiSystem::click(std::string_view objectName) {
    std::vector<Entry> order;
    collect(order);
    for (auto& e : order) {
        if (e.widget->object().name != objectName) continue;
        Widget* intended = e.widget->pointerHandler();
        Vec2 c = e.widget->screenRect().center();
        // Looked up before the press, because the click may hide or move things.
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
    refreshFocus(order); // a screen shown during this frame shows its focus at once
    for (auto& e : order) {
        float a = e.widget->effectiveAlpha();
        // The same limit as in focusable, so a button too faint to be drawn is not offered the
        // focus.
        if (a <= 0.001f) continue;
        e.widget->draw(layer, a, e.scale);
    }
}

} // namespace bk
