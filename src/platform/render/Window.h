#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace bk {

struct WindowOptions {
    std::string title = "Brawlkin";
    int width = 1280;
    int height = 720;
    // A hidden window still has a GL context: the lab draws pictures with it.
    bool hidden = false;
    bool resizable = true;
    int vSyncCount = 1;
};

// The operating-system window with its OpenGL 3.3 core context. Owns the
// video and game controller subsystems; there is at most one per process.
class Window {
public:
    // Throws std::runtime_error with one line naming what failed.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in screen points and in drawable pixels (they differ on high-density displays).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    void setTitle(const std::string& title);
    // 0 off, 1 every vertical blank; silently falls back to off if refused.
    void setVSync(int count);
    int vSync() const { return vSync_; }
    void swap();
    // Renderer and GL driver names, for the log and the debug overlay.
    std::string glRenderer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int vSync_ = 0;
    int vSyncAsked_ = -1;
};

} // namespace bk
