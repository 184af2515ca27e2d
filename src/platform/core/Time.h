#pragma once
#include <cstdint>

namespace bk {

// Game time and its steps. Game time advances by the real frame time, capped
// at maxDeltaTime, times timeScale; fixed steps are fixedDeltaTime of game time.
class Time {
public:
    // Advances game time by one frame that took realSeconds of wall time.
    void beginFrame(double realSeconds);
    // True while a fixed step is due; each true answer consumes one step.
    bool nextFixedStep();
    void endFixedSteps() { inFixedStep_ = false; }

    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double fixedTime() const { return fixedTime_; }
    // The frame's scaled time, or the fixed step inside a fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    double realtimeSinceStartup() const { return realTime_; }
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // The time scale the frame began with (what a change since then has not
    // touched), so a replay can give each frame the one it had.
    float frameTimeScale() const { return frameTimeScale_; }

    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maxDeltaTime = 1.0f / 3.0f;

private:
    double time_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float smoothDeltaTime_ = 0;
    float frameTimeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// Switches the windowed loop honours; kept with the engine across scenes.
struct AppSettings {
    int targetFrameRate = -1; // -1: as fast as the display allows
    int vSyncCount = 1;       // 0 off, 1 wait for every vertical blank
    int qualityLevel = 2;     // 0 low, 1 medium, 2 high
};

} // namespace bk
