#include "content/UiBuild.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bk {

Text& UiBuild::label(SceneObject& parent, const char* name, const std::string& text, const Vec2& at,
                     float fontSize, float width) {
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
    backdrop.setAnchors({0, 0}, {1, 1});
    backdrop.color = {0.02f, 0.02f, 0.05f, shade};
    return g;
}

} // namespace bk
