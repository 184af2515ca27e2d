#include "platform/ui/Input.h"

#include <SDL.h>

namespace bk {

namespace {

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
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return Vec2(1);
    return {float(dw) / float(ww), float(dh) / float(wh)};
}

Vec2 drawableSize(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = SDL_GL_GetCurrentWindow();
    int dw = 1, dh = 1;
    if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
    return {float(dw), float(dh)};
}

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

} // namespace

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

void Input::pumpWindowEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
            setMousePosition(Vec2(float(e.button.x), float(e.button.y)) *
                             pixelScale(e.button.windowID));
            setMouseButton(mouseIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Touch t;
            t.id = static_cast<long long>(e.tfinger.fingerId);
            t.position = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize(e.tfinger.windowID);
            t.phase = e.type == SDL_FINGERDOWN ? Touch::Phase::Began
                      : e.type == SDL_FINGERUP ? Touch::Phase::Ended
                                               : Touch::Phase::Moved;
            addTouch(t);
            break;
        }
        default:
            break;
        }
    }
}

void Input::readInput() {
    pumpWindowEvents();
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
    pendingTouches_.clear();
    quit_ = quit_ || pendingQuit_;
}

Vec2 Input::keyboardAxes() const {
    Vec2 v{0};
    if (key(Key::Right) || key(Key::D)) v.x += 1;
    if (key(Key::Left) || key(Key::A)) v.x -= 1;
    if (key(Key::Up) || key(Key::W)) v.y += 1;
    if (key(Key::Down) || key(Key::S)) v.y -= 1;
    return v;
}

} // namespace bk
