#pragma once
#include <bitset>
#include <map>
#include <set>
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

// Game controller buttons by their place on the pad (A is the bottom face
// button, whatever the maker prints on it).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// The left stick's two axes as the device reports them.
enum class PadAxis { LeftX, LeftY };

// Keyboard, mouse, finger and game controller input, read once at the start
// of each frame. With a window open it drains the window's events; without
// one (the lab, tests) input comes only from the set/press calls, which take
// effect at the next frame's input step just as real events would.
class Input : public EngineSystem {
public:
    Input() = default;
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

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

    // Game controllers, read as one pad: a button is held while any pad
    // holds it; the stick is the most deflected of their left sticks, each
    // axis -1…1 with x right and y up (no dead zone: the joystick applies its own).
    int padCount() const { return padCount_; }
    bool padButton(PadButton b) const { return padHeld_[padIndex(b)]; }
    bool padButtonDown(PadButton b) const { return padDowns_[padIndex(b)]; }
    bool padButtonUp(PadButton b) const { return padUps_[padIndex(b)]; }
    Vec2 padStick() const { return padStick_; }

    // The window was closed (or the system asked the program to end).
    bool quitRequested() const { return quit_; }

    // Input by hand, for tests and for feeding from elsewhere.
    void setKey(Key k, bool down);
    void setMousePosition(const Vec2& p) { pendingMouse_ = p; }
    void setMouseButton(int button, bool down);
    void addTouch(const Touch& t) { pendingTouches_.push_back(t); }
    void requestQuit() { pendingQuit_ = true; }
    // Off: the window's own keyboard, mouse, fingers and controllers are
    // ignored and only the calls above give input (a scripted run, which
    // must not be steered by the pointer of a display it shares: a window
    // mapped or closed over this one moves the pointer into it).
    void takeDeviceInput(bool on) { devices_ = on; }
    // A controller under its own id arrives, or leaves (what it held goes up,
    // its stick no longer counts). Calls for an id that is not plugged in
    // change nothing, as events from a device that is gone would.
    void plugPad(int id);
    void unplugPad(int id);
    void setPadButton(int id, PadButton b, bool down);
    // raw as the device reports it: -32768…32767, the y axis growing downward.
    void setPadAxis(int id, PadAxis axis, int raw);

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Count);
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t padIndex(PadButton b) { return static_cast<std::size_t>(b); }
    void pumpWindowEvents();
    void openPad(int deviceIndex);
    void closePad(int id);
    Vec2 mergedStick() const;

    struct Pad {
        std::bitset<kPadButtons> held;
        int axes[2] = {0, 0};
    };

    // Pending: changes since the last input step. Then what this frame sees.
    std::bitset<kKeys> state_, pendingDowns_, pendingUps_;
    std::bitset<kKeys> held_, downs_, ups_;
    bool mouseState_[3] = {}, pendingMouseDowns_[3] = {}, pendingMouseUps_[3] = {};
    bool mouseHeld_[3] = {}, mouseDowns_[3] = {}, mouseUps_[3] = {};
    Vec2 pendingMouse_{0}, mouse_{0};
    std::vector<Touch> pendingTouches_, touches_;
    bool pendingQuit_ = false, quit_ = false;
    std::map<int, Pad> pads_;
    std::bitset<kPadButtons> pendingPadDowns_, pendingPadUps_;
    std::bitset<kPadButtons> padHeld_, padDowns_, padUps_;
    Vec2 padStick_{0};
    int padCount_ = 0;
    // Controllers this object opened through the system, and whether the
    // ones present before the first frame have been looked for.
    std::set<int> opened_;
    bool scannedPads_ = false;
    bool devices_ = true;
};

} // namespace bk
