#pragma once
#include <map>
#include <string_view>
#include <vector>

#include "platform/render/Layer2D.h"
#include "platform/scene/Engine.h"
#include "platform/ui/NavDirection.h"
#include "platform/ui/Widget.h"

namespace bk {

class Button;
class CanvasGroup;
class Input;

// Lays out every canvas, routes pointer presses to the topmost widget that
// takes them, and draws the interface into a 2D layer. Works without a window:
// tests press widgets by name.
//
// A shown screen (a canvas group with buttons a press could reach) gives one
// of its buttons the focus, so it can be played without pointing: a
// controller's d-pad, its left stick flicked, or the arrow keys move it; A or
// Enter presses it, as a press and release of the mouse would. A button on
// that screen whose shortcut is the way asked for is clicked instead.
class UiSystem : public EngineSystem {
public:
    using Direction = NavDirection;

    explicit UiSystem(Engine& engine) : engine_(engine) {}
    // The one of this engine, made on first use.
    static UiSystem& of(Engine& engine);

    void setScreenSize(const Vec2& size) { screen_ = size; }
    Vec2 screenSize() const { return screen_; }

    // Pointer input in screen pixels (mouse is pointer 0, fingers their own ids).
    void pointerDown(int id, const Vec2& p);
    void pointerMove(int id, const Vec2& p);
    void pointerUp(int id, const Vec2& p);
    // Arrow keys / WASD for every joystick: x right, y up, each -1…1.
    void setKeyboardAxes(const Vec2& v);
    // A controller's left stick for every joystick: x right, y up, each -1…1.
    void setPadAxes(const Vec2& v);

    // The focused button: on the topmost shown canvas group, among its
    // visible, interactable buttons that a press at their centre would reach
    // (the first of them in tree order until moved); none when no group
    // shows such a button. Groups are counted from the outermost one above
    // a button, so a button's own group does not make a screen of it.
    Button* focus();
    // To the nearest of those buttons that way on the screen; at the last
    // one that way the focus stays.
    void moveFocus(Direction d);
    // Clicks the button of the focusable ones whose shortcut is d; false
    // when none has it.
    bool pressShortcut(Direction d);
    // A controller's A (or Enter) went down / up: the focused button is
    // pressed, and clicks on release unless the focus moved meanwhile.
    void pressFocus();
    void releaseFocus();

    // Presses and releases the centre of the named widget, as a finger would:
    // answers whether that widget (or the handler it belongs to) took it.
    bool click(std::string_view objectName);
    // The topmost widget that would take a press at p, or none.
    Widget* hitTest(const Vec2& p);

    // Lays out and draws every visible widget into layer.
    void emit(Layer2D& layer);
    void layout();

    // Takes this frame's mouse, fingers and keys from the engine's Input
    // system, when there is one (it must be added before this system).
    void readInput() override;

    // Draws into this layer each frame (the renderer's, in a window); add this
    // system before the renderer so the layer is filled before it is drawn.
    void setTarget(Layer2D* layer) { target_ = layer; }
    void draw() override {
        if (target_) emit(*target_);
    }

private:
    struct Entry {
        Widget* widget;
        float scale;
    };
    void collect(std::vector<Entry>& out);
    void layoutNode(SceneObject& o, const Rect& parent, float scale, std::vector<Entry>* out);
    static Widget* topmostAt(const std::vector<Entry>& order, const Vec2& p);
    static const CanvasGroup* outermostGroup(const Widget& w);
    static std::vector<Button*> focusable(const std::vector<Entry>& order);
    Button* refreshFocus(const std::vector<Entry>& order);
    void setFocus(Button* b);
    void readNavigation(const Input& in);
    void navigate(Direction d);

    Engine& engine_;
    Vec2 screen_{1280, 720};
    Layer2D* target_ = nullptr;
    std::map<int, Handle<Widget>> captured_;
    Handle<Button> focus_;
    Handle<Button> pressing_;  // pressed by A or Enter, clicks on their release
    bool stickCentred_ = true; // a flick moves the focus once, then the stick must return
};

} // namespace bk
