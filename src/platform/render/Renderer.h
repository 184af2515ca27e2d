#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Layer2D.h"
#include "platform/scene/Engine.h"

namespace bk {

class Window;

// Figures of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;
    int meshGroups = 0; // distinct meshes drawn (one instanced call each per pass)
    int instances = 0;
    long triangles = 0;
    int particles = 0;
    int width = 0, height = 0;
    int viewWidth = 0, viewHeight = 0; // the 3D view's pixels before it is stretched
    int shadowMapSize = 0;             // 0: no shadows
    double renderMs = 0;               // CPU time spent issuing the frame
    double frameMs = 0;                // wall time between the last two frames, smoothed
    double lastFrameMs = 0;            // the same, unsmoothed
};

// The forward renderer: a shadowed directional sun, hemisphere ambient, a sky
// gradient and distance fog over instanced flat-coloured meshes, CPU
// particles, debug lines and the 2D layer on top. Draws the engine's loaded
// scenes through their main camera at the engine's draw step.
class Renderer : public EngineSystem {
public:
    // Needs the window's GL context current; throws std::runtime_error if
    // the driver cannot give what it needs.
    Renderer(Engine& engine, Window& window);
    ~Renderer() override;

    void draw() override;
    // Draws a frame now (the draw step calls this while autoDraw is on).
    void render();
    bool autoDraw = true;

    // The physics shapes, joint frames, contact points and frame time (F3).
    bool debugOverlay = false;

    Layer2D& layer2D();
    DebugDraw& debugDraw();
    const RenderStats& stats() const;
    Window& window() const;

    // The last frame as RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels(glm::ivec2& size) const;
    // Writes the last frame as a PNG; false (and one log line) if it cannot.
    bool saveScreenshot(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bk
