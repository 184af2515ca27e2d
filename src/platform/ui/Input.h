#pragma once
#include <bitset>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace bk {

enum class Key {
    Unknown,
    Escape,
    Enter,
    Space,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Q,
    E,
    R,
    F,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Count
};

// Keyboard, mouse and finger input, read once at the start of each frame.
// With a window open it drains the window's events; without one (the lab,
// tests) input comes only from the set/press calls, which take effect at the
// next frame's input step just as real events would.
class Input : public EngineSystem {
public:
    struct Touch {
        enum class Phase { Began, Moved, Ended };
        long long id = 0;
        Vec2 position{0}; // drawable pixels, origin top left
        Phase phase = Phase::Began;
    };

    void readInput() override;

    // Held now / went down this frame / went up this frame.
    bool key(Key k) const { return held_[index(k)]; }
    bool keyDown(Key k) const { return downs_[index(k)]; }
    bool keyUp(Key k) const { return ups_[index(k)]; }
    // Arrow keys and WASD: x right, y up, each -1, 0 or 1.
    Vec2 keyboardAxes() const;

    // Mouse in drawable pixels, origin top left; buttons 0 left, 1 middle, 2 right.
    Vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDowns_[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUps_[b]; }
    // Finger events of this frame, in the order they came.
    const std::vector<Touch>& touches() const { return touches_; }

    // The window was closed (or the system asked the program to end).
    bool quitRequested() const { return quit_; }

    // Input by hand, for tests and for feeding from elsewhere.
    void setKey(Key k, bool down);
    void setMousePosition(const Vec2& p) { pendingMouse_ = p; }
    void setMouseButton(int button, bool down);
    void addTouch(const Touch& t) { pendingTouches_.push_back(t); }
    void requestQuit() { pendingQuit_ = true; }

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void pumpWindowEvents();

    // Pending: changes since the last input step. Then what this frame sees.
    std::bitset<kKeys> state_, pendingDowns_, pendingUps_;
    std::bitset<kKeys> held_, downs_, ups_;
    bool mouseState_[3] = {}, pendingMouseDowns_[3] = {}, pendingMouseUps_[3] = {};
    bool mouseHeld_[3] = {}, mouseDowns_[3] = {}, mouseUps_[3] = {};
    Vec2 pendingMouse_{0}, mouse_{0};
    std::vector<Touch> pendingTouches_, touches_;
    bool pendingQuit_ = false, quit_ = false;
};

} // namespace bk
