/*
 * Opens the SDL video system, a window and its OpenGL context in that order, each step needing the
 * one before, and closes them in reverse. Game controllers are optional, so their failure is only
 * logged. The context is made current in the constructor, which GL users such as the renderer
 * depend on.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stdexcept>

#include "platform/core/Log.h"

namespace bk {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // True only if the controller subsystem started, so the destructor quits just what was opened.
    bool gamepads = false;
};

namespace {
std::runtime_error sdlError(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}
} // namespace

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw sdlError("cannot open the video system (is a display available?)");
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    // A destructor does not run when its constructor throws, so this failure path and the next
    // undo the earlier steps themselves.
    if (!impl_->window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw sdlError("cannot open a window");
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw sdlError("cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // The swap interval applies to the current context, so this has to come after
    // SDL_GL_MakeCurrent.
    setVSync(options.vSyncCount);
    // Controllers come as events of the window's queue; without them the
    // game is still whole (touch, mouse and keys).
    impl_->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->gamepads)
        logWarning(std::string("window: game controllers unavailable (") + SDL_GetError() +
                   "); playing without them");
}

Window::~Window() {
    if (impl_->gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

// This is the size to use for GL viewports: a 1280 x 720 window on a display with double density
// has 2560 x 1440 drawable pixels.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Window::setVSync(int count) {
    int want = count > 0 ? 1 : 0;
    // Compares with the last request, not with the result, so a refused request is not tried and
    // logged again on each call. The initial -1 matches neither value, so the first call goes
    // through.
    if (want == vSyncAsked_) return;
    vSyncAsked_ = want;
    if (SDL_GL_SetSwapInterval(want) != 0) {
        if (want) logWarning("window: vertical sync refused by the driver; running without it");
        SDL_GL_SetSwapInterval(0);
        want = 0;
    }
    // Holds what is in effect: after a refusal vSync() returns 0 although 1 was asked for.
    vSync_ = want;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

std::string Window::glRenderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString may return null, for instance without a current context, and a std::string
    // cannot be built from null.
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

} // namespace bk
