#pragma once
// The F3 overlay: physics shapes, joint frames, contact points and frame
// figures. Included only by the renderer.

namespace bk {

class Engine;
class DebugDraw;
class Layer2D;
struct RenderStats;

class DebugOverlay {
public:
    static void collect(const Engine& engine, DebugDraw& lines, Layer2D& layer,
                        const RenderStats& lastFrame);
};

} // namespace bk
