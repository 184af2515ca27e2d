#pragma once
#include <map>
#include <string_view>
#include <vector>

#include "platform/render/Layer2D.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widget.h"

namespace bk {

// Lays out every canvas, routes pointer presses to the topmost widget that
// takes them, and draws the interface into a 2D layer. Works without a window:
// tests press widgets by name.
class UiSystem : public EngineSystem {
public:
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

    Engine& engine_;
    Vec2 screen_{1280, 720};
    Layer2D* target_ = nullptr;
    std::map<int, Handle<Widget>> captured_;
};

} // namespace bk
