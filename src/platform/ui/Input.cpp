/*
 * Gathers keyboard, mouse, finger and controller changes and freezes them into a snapshot for the
 * frame. SDL events and calls made by hand go through the same methods, which update live state
 * and record pending edges. readInput drains the SDL queue, copies state and edges into the fields
 * the queries read, then clears the edges, so a later change waits for the next call. Controllers
 * are kept by instance id and merged into one pad at that step.
 */
#include "platform/ui/Input.h"

#include <SDL.h>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace bk {

namespace {

// Works from scancodes, which name a key's place on the board, so W, A, S and D keep their
// positions on any layout. A key without a match gives Unknown, which setKey drops.
Key fromScancode(SDL_Scancode s) {
    switch (s) {
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_Q:
        return Key::Q;
    case SDL_SCANCODE_E:
        return Key::E;
    case SDL_SCANCODE_R:
        return Key::R;
    case SDL_SCANCODE_F:
        return Key::F;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    default:
        break;
    }
    // SDL lists 1 to 9 in a row with 0 after 9, while Key puts Num0 before Num1, so 0 is matched
    // separately. SDL_SCANCODE_4 is 3 past SDL_SCANCODE_1 and gives Num1 + 3 = Num4.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s == SDL_SCANCODE_0) return Key::Num0;
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    return Key::Unknown;
}

// Window points to drawable pixels (they differ on high-density screens).
Vec2 pixelScale(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return Vec2(1);
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // A zero size would divide by zero or collapse the position, so the scale stays 1. A window
    // 800 points wide with 1600 pixels gives 2.
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return Vec2(1);
    return {float(dw) / float(ww), float(dh) / float(wh)};
}

// Falls back to the current GL window when the id matches none; with no window either, 1 by 1
// leaves a position as it came.
Vec2 drawableSize(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = SDL_GL_GetCurrentWindow();
    int dw = 1, dh = 1;
    if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
    return {float(dw), float(dh)};
}

// setMouseButton turns away the -1 given for further buttons.
int mouseIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_MIDDLE:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    default:
        return -1;
    }
}

std::optional<PadButton> fromControllerButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DPadRight;
    default:
        return std::nullopt;
    }
}

std::string padName(SDL_GameController* c) {
    const char* n = c ? SDL_GameControllerName(c) : nullptr;
    return n ? n : "unnamed controller";
}

} // namespace

Input::~Input() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return; // the system closed them all already
    for (int id : opened_)
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id))
            SDL_GameControllerClose(c);
}

// Records an edge only when the state changes, so repeated presses count once. A press and release
// between two readInput calls leaves both edges set with the key up, so a quick tap still shows in
// keyDown and keyUp.
void Input::setKey(Key k, bool down) {
    std::size_t i = index(k);
    if (k == Key::Unknown || i >= kKeys || state_[i] == down) return;
    state_[i] = down;
    (down ? pendingDowns_ : pendingUps_)[i] = true;
}

void Input::setMouseButton(int b, bool down) {
    if (b < 0 || b >= 3 || mouseState_[b] == down) return;
    mouseState_[b] = down;
    (down ? pendingMouseDowns_ : pendingMouseUps_)[b] = true;
}

void Input::plugPad(int id) {
    pads_.try_emplace(id);
}

void Input::unplugPad(int id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // Buttons are released while the pad is still in pads_, since setPadButton ignores an unknown
    // id; erasing first would lose the up edges.
    for (std::size_t b = 0; b < kPadButtons; ++b)
        if (it->second.held[b]) setPadButton(id, static_cast<PadButton>(b), false);
    pads_.erase(it);
}

void Input::setPadButton(int id, PadButton b, bool down) {
    auto it = pads_.find(id);
    std::size_t i = padIndex(b);
    if (it == pads_.end() || i >= kPadButtons || it->second.held[i] == down) return;
    it->second.held[i] = down;
    (down ? pendingPadDowns_ : pendingPadUps_)[i] = true;
}

void Input::setPadAxis(int id, PadAxis axis, int raw) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    it->second.axes[axis == PadAxis::LeftX ? 0 : 1] = raw;
}

// Takes one pad's stick whole instead of adding them up. Squared lengths are enough to compare:
// (0.5, 0.5) scores 0.5 and beats (0.6, 0) with 0.36. On a tie the lower id stays, as the map is
// walked in id order.
Vec2 Input::mergedStick() const {
    Vec2 best{0};
    for (const auto& [id, pad] : pads_) {
        // The negative end reaches one step further than the positive one.
        Vec2 v{std::clamp(float(pad.axes[0]) / 32767.0f, -1.0f, 1.0f),
               std::clamp(-float(pad.axes[1]) / 32767.0f, -1.0f, 1.0f)};
        if (glm::dot(v, v) > glm::dot(best, best)) best = v;
    }
    return best;
}

// Takes a device index, which can shift as devices come and go, and turns it into the instance id
// that stays with the pad while it is connected.
void Input::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Pads present at start-up are both found by the scan and announced.
    if (id < 0 || opened_.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        logWarning(std::string("gamepad: cannot open a controller (") + SDL_GetError() +
                   "); it is ignored");
        return;
    }
    opened_.insert(id);
    plugPad(id);
    logLine("gamepad: " + padName(c) + " connected");
}

void Input::closePad(int id) {
    // A removal for an id this object did not open ends here, so pads plugged in by hand are
    // untouched.
    if (!opened_.erase(id)) return;
    SDL_GameController* c = SDL_GameControllerFromInstanceID(id);
    logLine("gamepad: " + padName(c) + " disconnected");
    if (c) SDL_GameControllerClose(c);
    unplugPad(id);
}

namespace {
// What a keyboard, mouse, finger or controller sends, as against the window
// and the system.
bool fromDevice(Uint32 type) {
    // SDL numbers its event types in blocks, and this range runs from the keyboard through mouse,
    // joystick and controller to finger events. Controllers arriving and leaving fall in it too.
    return type >= SDL_KEYDOWN && type < SDL_DOLLARGESTURE;
}
} // namespace

void Input::pumpWindowEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // Scans once, at the first call where device input is on and the controller subsystem runs;
    // until then the flag stays false, so the scan can still happen.
    if (devices_ && !scannedPads_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        scannedPads_ = true;
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) openPad(i);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Taken off the queue and dropped, while quit and window close still get through.
        if (!devices_ && fromDevice(e.type)) continue;
        switch (e.type) {
        case SDL_QUIT:
            pendingQuit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) pendingQuit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) setKey(fromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                setMousePosition(Vec2(float(e.motion.x), float(e.motion.y)) *
                                 pixelScale(e.motion.windowID));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Fingers arrive as touches; skip the mouse copies the system makes of them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The button event carries its own position, so the click counts where it happened
            // even with no motion event before it.
            setMousePosition(Vec2(float(e.button.x), float(e.button.y)) *
                             pixelScale(e.button.windowID));
            setMouseButton(mouseIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Touch t;
            t.id = static_cast<long long>(e.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window, so the drawable size turns
            // them into pixels: 0.5 across 1600 gives 800.
            t.position = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize(e.tfinger.windowID);
            t.phase = e.type == SDL_FINGERDOWN ? Touch::Phase::Began
                      : e.type == SDL_FINGERUP ? Touch::Phase::Ended
                                               : Touch::Phase::Moved;
            addTouch(t);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openPad(e.cdevice.which); // a device index here
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which); // an instance id here
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = fromControllerButton(e.cbutton.button))
                setPadButton(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                setPadAxis(e.caxis.which, PadAxis::LeftX, e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                setPadAxis(e.caxis.which, PadAxis::LeftY, e.caxis.value);
            break;
        default:
            break;
        }
    }
}

void Input::readInput() {
    pumpWindowEvents();
    // A copy, so key gives the same answer for the whole frame even if setKey is called meanwhile.
    held_ = state_;
    downs_ = pendingDowns_;
    ups_ = pendingUps_;
    pendingDowns_.reset();
    pendingUps_.reset();
    for (int b = 0; b < 3; ++b) {
        mouseHeld_[b] = mouseState_[b];
        mouseDowns_[b] = pendingMouseDowns_[b];
        mouseUps_[b] = pendingMouseUps_[b];
        pendingMouseDowns_[b] = pendingMouseUps_[b] = false;
    }
    mouse_ = pendingMouse_;
    touches_ = std::move(pendingTouches_);
    // A moved-from vector is valid but its contents are unspecified, so it is cleared before new
    // touches go in.
    pendingTouches_.clear();
    // Once true it stays true.
    quit_ = quit_ || pendingQuit_;
    padHeld_.reset();
    for (const auto& [id, pad] : pads_) padHeld_ |= pad.held;
    padDowns_ = pendingPadDowns_;
    padUps_ = pendingPadUps_;
    pendingPadDowns_.reset();
    pendingPadUps_.reset();
    padStick_ = mergedStick();
    padCount_ = int(pads_.size());
}

// Opposite keys cancel to 0, and two keys for one direction, such as Right and D, still count as
// 1. A diagonal gives (1, 1), which is longer than 1 and is not normalised here.
Vec2 Input::keyboardAxes() const {
    Vec2 v{0};
    if (key(Key::Right) || key(Key::D)) v.x += 1;
    if (key(Key::Left) || key(Key::A)) v.x -= 1;
    if (key(Key::Up) || key(Key::W)) v.y += 1;
    if (key(Key::Down) || key(Key::S)) v.y -= 1;
    return v;
}

} // namespace bk
