#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace bk {

class Button;
class CanvasGroup;
class Image;
class Text;

// The interface pieces the game's scenes are built from, laid out in the
// canvas's reference units.
class UiBuild {
public:
    // A widget of type W under parent, anchored and pivoted at anchor.
    template <class W>
    static W& widget(SceneObject& parent, const char* name, const Vec2& anchor, const Vec2& at,
                     const Vec2& size) {
        SceneObject& o = parent.engine().createObject(name, &parent.transform());
        W& w = o.template addComponent<W>();
        w.setAnchors(anchor, anchor);
        w.pivot = anchor;
        w.position = at;
        w.size = size;
        return w;
    }

    // A line of text centred at `at` from the parent's centre.
    static Text& label(SceneObject& parent, const char* name, const std::string& text,
                       const Vec2& at, float fontSize, float width = 900);
    // A button with a centred label, anchored at anchor.
    static Button& button(SceneObject& parent, const char* name, const std::string& text,
                          const Vec2& anchor, const Vec2& at, const Vec2& size, const Vec4& color,
                          float fontSize = 30);
    // A full-screen screen or notice behind a shaded backdrop that catches
    // every press, hidden at first.
    static CanvasGroup& screen(SceneObject& canvas, const char* name, float shade = 0.62f);
    // An opaque dark panel centred on a screen, under the texts placed on it.
    static Image& panel(SceneObject& screen, const Vec2& size);
    // A notice over the other screens: an opaque panel in the middle with a
    // message and a button that closes it, so nothing underneath shows
    // through, and no side button of the screen under it is covered.
    static CanvasGroup& notice(SceneObject& canvas, const char* name, const char* closeName,
                               const std::string& message, std::function<void()> close);
};

} // namespace bk
