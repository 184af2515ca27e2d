/*
 * Puts canvas pieces together in code: widget() creates and places each one under its parent, and
 * the functions here fill in its text, colour and outline. Whatever belongs to a screen goes under
 * the object of the CanvasGroup that screen() returns, and notice() combines a panel, a label and
 * a button that way.
 */
#include "content/UiBuild.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bk {

Text& UiBuild::label(SceneObject& parent, const char* name, const std::string& text, const Vec2& at,
                     float fontSize, float width) {
    // The box is 1.6 font sizes high: text of size 32 gets 51.2 units.
    Text& t = widget<Text>(parent, name, {0.5f, 0.5f}, at, {width, fontSize * 1.6f});
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

Button& UiBuild::button(SceneObject& parent, const char* name, const std::string& text,
                        const Vec2& anchor, const Vec2& at, const Vec2& size, const Vec4& color,
                        float fontSize) {
    Button& b = widget<Button>(parent, name, anchor, at, size);
    b.color = color;
    b.outline = 3;
    // The label has the button's full size and its centre, so it stays centred whichever anchor
    // the button itself uses.
    Text& t = widget<Text>(b.object(), "Label", {0.5f, 0.5f}, {0, 0}, size);
    t.text = text;
    t.fontSize = fontSize;
    return b;
}

CanvasGroup& UiBuild::screen(SceneObject& canvas, const char* name, float shade) {
    SceneObject& o = canvas.engine().createObject(name, &canvas.transform());
    CanvasGroup& g = o.addComponent<CanvasGroup>();
    g.show(false);
    Image& backdrop = widget<Image>(o, "Backdrop", {0, 0}, {0, 0}, {0, 0});
    // widget() puts both anchors on one point, so they are spread to opposite corners afterwards
    // to cover the canvas.
    backdrop.setAnchors({0, 0}, {1, 1});
    backdrop.color = {0.02f, 0.02f, 0.05f, shade};
    return g;
}

Image& UiBuild::panel(SceneObject& screen, const Vec2& size) {
    Image& p = widget<Image>(screen, "Panel", {0.5f, 0.5f}, {0, 0}, size);
    p.color = {0.08f, 0.09f, 0.14f, 1};
    p.outline = 3;
    p.raycastTarget = false;
    return p;
}

CanvasGroup& UiBuild::notice(SceneObject& canvas, const char* name, const char* closeName,
                             const std::string& message, std::function<void()> close) {
    CanvasGroup& g = screen(canvas, name);
    // Narrow enough to leave a phone's side buttons (the shop's arrows) uncovered.
    panel(g.object(), {460, 240});
    label(g.object(), "Message", message, {0, -50}, 32, 430);
    // The button reaches from 20 to 90 units off the centre, within the panel's half height of
    // 120.
    button(g.object(), closeName, "OK", {0.5f, 0.5f}, {0, 55}, {220, 70}, {0.25f, 0.3f, 0.4f, 1})
        .addListener(std::move(close));
    return g;
}

} // namespace bk
