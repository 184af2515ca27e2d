/*
 * Lays the interface out at a given size, turns the visible texts and controls into screen
 * rectangles and describes bad overlaps and overruns as strings. layoutFaults drives the helpers:
 * it gathers boxes by outermost canvas group, drops texts hidden under an opaque button, then
 * compares the boxes within a group and against those in no group. Boxes of two different groups
 * are not compared with each other. The layout pass has to come first, since the rectangles are
 * read from the widgets afterwards.
 */
#include "support/LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/render/Layer2D.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace bk::test {

namespace {

struct Box {
    std::string what;
    // For a text this is the area of its drawn glyphs, not the widget's own rectangle.
    Rect r;
    const Widget* widget;
    bool text;
};

std::string pathOf(const Widget& w) {
    std::string p = w.object().name;
    for (const Transform* t = w.transform().parent(); t; t = t->parent())
        p = t->object().name + "/" + p;
    return p;
}

// Overwrites its find on the way up, so the enabled group nearest the root wins. Null means the
// widget is under no enabled group.
const CanvasGroup* outermostGroup(const Widget& w) {
    const CanvasGroup* found = nullptr;
    for (const Transform* t = &w.transform(); t; t = t->parent())
        if (auto* g = t->object().getComponent<CanvasGroup>(); g && g->enabled()) found = g;
    return found;
}

// Two boxes must share more than half a unit on both axes. Spans 0 to 10 and 9.6 to 20 count as
// touching, while 0 to 10 and 9.4 to 20 collide.
bool overlap(const Rect& a, const Rect& b) {
    const float e = 0.5f; // touching edges do not collide
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Here the half unit is slack outwards: a box may stick out by 0.5 on a side and still count as
// inside.
bool inside(const Rect& in, const Rect& out) {
    const float e = 0.5f;
    return in.x + e >= out.x && in.y + e >= out.y && in.x + in.w <= out.x + out.w + e &&
           in.y + in.h <= out.y + out.h + e;
}

// An opaque button drawn after a text, over all of it, hides it (a lock laid
// over the button it locks).
bool covers(const Widget& button, const Rect& buttonRect, const Widget& text, const Rect& glyphs) {
    auto* b = dynamic_cast<const Button*>(&button);
    const Transform* parent = text.transform().parent();
    // Only siblings qualify, because the child order under one parent is what the loop below uses
    // to tell which is drawn later. A button with alpha under 1 lets the text show through, so it
    // hides nothing.
    if (!b || b->color.a < 1 || !parent || button.transform().parent() != parent) return false;
    if (!inside(glyphs, buttonRect)) return false;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i) == &text.transform()) return true; // the text comes first
        if (parent->child(i) == &button.transform()) return false;
    }
    return false;
}

// The walk starts at the widget itself, so a widget counts as its own descendant.
bool descendant(const Widget& w, const Widget& of) {
    for (const Transform* t = &w.transform(); t; t = t->parent())
        if (t == &of.transform()) return true;
    return false;
}

// Where Text::draw puts the glyphs.
Rect glyphs(const Text& t, const Layer2D& layer, float scale) {
    const Rect& r = t.screenRect();
    float px = t.fontSize * scale * t.transform().localScale().y;
    Vec2 size = layer.measureText(t.text, px);
    // For a rectangle 200 wide at x = 100 and glyphs 80 wide, the text starts at 100, 160 or 220
    // for left, centre and right.
    float x =
        t.align == TextAlign::Left
            ? r.x
            : (t.align == TextAlign::Center ? r.x + (r.w - size.x) * 0.5f : r.x + r.w - size.x);
    float y = t.verticalCenter ? r.y + (r.h - size.y) * 0.5f : r.y;
    return {x, y, size.x, size.y};
}

std::string show(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.w, r.h);
    return b;
}

} // namespace

std::vector<std::string> layoutFaults(Engine& engine, const Vec2& screen) {
    UiSystem& ui = UiSystem::of(engine);
    Layer2D layer;
    layer.setSize(screen);
    ui.emit(layer); // lays out at this size, as a drawn frame would
    std::map<const CanvasGroup*, std::vector<Box>> layers;
    for (Widget* w : engine.findComponents<Widget>()) {
        if (!w->isActiveAndEnabled() || w->effectiveAlpha() <= 0.001f) continue;
        Box b{pathOf(*w), w->screenRect(), w, false};
        if (auto* t = dynamic_cast<Text*>(w)) {
            if (t->text.empty()) continue;
            Canvas* c = t->canvas();
            // A text without a canvas is measured at scale 1.
            b.r = glyphs(*t, layer, c ? c->scaleFor(screen) : 1);
            b.text = true;
        } else if (!dynamic_cast<Button*>(w) && !dynamic_cast<HealthBar*>(w) &&
                   !dynamic_cast<Slider*>(w) && !dynamic_cast<Toggle*>(w)) {
            continue; // backdrops, panels and icons lie under things on purpose
        }
        layers[outermostGroup(*w)].push_back(b);
    }
    // What a button drawn over it hides is not seen at all.
    for (auto& [group, boxes] : layers) {
        // Survivors go into a second list, so that each text is tested against the full set of
        // boxes while that set stays unchanged.
        std::vector<Box> seen;
        for (const Box& t : boxes) {
            bool hidden = false;
            for (const Box& b : boxes)
                hidden = hidden || (t.text && !b.text && covers(*b.widget, b.r, *t.widget, t.r));
            if (!hidden) seen.push_back(t);
        }
        boxes = std::move(seen);
    }
    std::vector<std::string> faults;
    Rect whole{0, 0, screen.x, screen.y};
    auto check = [&](const Box& a, const Box& b) {
        if (!overlap(a.r, b.r)) return;
        // A label on its own button is meant to be there, when it stays on it.
        if (a.text && !b.text && descendant(*a.widget, *b.widget) && inside(a.r, b.r)) return;
        if (b.text && !a.text && descendant(*b.widget, *a.widget) && inside(b.r, a.r)) return;
        // A button on a button (a lock over its pick button) covers it whole.
        if (!a.text && !b.text &&
            (descendant(*a.widget, *b.widget) || descendant(*b.widget, *a.widget)))
            return;
        faults.push_back(a.what + " " + show(a.r) + " overlaps " + b.what + " " + show(b.r));
    };
    // Indexing adds an empty entry when no box lies outside the groups, so base is valid either
    // way. It is done before the loop so that the map doesn't gain an entry while being walked.
    const std::vector<Box>& base = layers[nullptr];
    for (auto& [group, boxes] : layers) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!inside(boxes[i].r, whole))
                faults.push_back(boxes[i].what + " " + show(boxes[i].r) + " leaves the screen");
            // Starting at i + 1 reports a pair once and keeps a box from being checked against
            // itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) check(boxes[i], boxes[j]);
            // The null group is base itself, and its pairs were already checked by the loop above.
            if (group)
                for (const Box& b : base) check(boxes[i], b);
        }
    }
    return faults;
}

} // namespace bk::test
