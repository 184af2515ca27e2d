/*
 * Sets up the engine for one scenario and steps it for the simulated time asked for. The scenario
 * calls advance(), which runs whole frames of one fixed step and calls capture() when a picture is
 * due. StepCounter keeps steps_, which both the picture spacing and the file names are taken from.
 */
#include "app/lab/ScenarioRun.h"

#include "app/lab/ScenarioTable.h"

#include <stdexcept>

#include "game/CointainerManager.h"
#include "game/GameManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace bk {

namespace {

// Counts the fixed steps the engine takes, whatever the frame length.
class StepCounter : public EngineSystem {
public:
    // Holds a reference to the run's own counter, so the run has to outlive the engine that owns
    // this system.
    explicit StepCounter(long& steps) : steps_(steps) {}
    void fixedStep(float) override { ++steps_; }

private:
    long& steps_;
};

} // namespace

ScenarioRun::ScenarioRun(const LabOptions& options, double defaultSeconds, LabReport& report)
    : report_(report), options_(options),
      seconds_(options.seconds > 0 ? options.seconds : defaultSeconds) {
    // The window is made before the engine because the renderer added below needs both.
    if (!options_.framesDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.framesDir, ec);
        if (ec)
            throw std::runtime_error("cannot make the frames folder " + options_.framesDir + ": " +
                                     ec.message());
        WindowOptions wo;
        wo.title = "Brawlkin lab";
        wo.width = 960;
        wo.height = 540;
        wo.hidden = true;
        wo.resizable = false;
        wo.vSyncCount = 0;
        try {
            window_ = std::make_unique<Window>(wo);
        } catch (const std::exception& e) {
            throw std::runtime_error(
                std::string("--frames-dir needs a display (run under xvfb-run): ") + e.what());
        }
    }
    engine_ = std::make_unique<Engine>(options_.seed);
    CointainerManager::ProvideToFighters(*engine_);
    GameManager::ProvideToFighters(*engine_);
    PhysicsWorld::of(*engine_);
    engine_->addSystem<StepCounter>(steps_);
    if (window_) {
        renderer_ = &engine_->addSystem<Renderer>(*engine_, *window_);
        // Pictures are drawn by capture() alone, not on each frame.
        renderer_->autoDraw = false;
    }
}

ScenarioRun::~ScenarioRun() {
    // The engine goes first, as its renderer was built on the window.
    engine_.reset();
    window_.reset();
}

void ScenarioRun::advance(double seconds, const std::function<void()>& afterStep) {
    double dt = engine_->time.fixedDeltaTime;
    // Rounded to the nearest whole frame: with a step of 0.02 s, 0.035 s gives 2 frames and 0.025
    // s gives 1.
    long frames = std::lround(seconds / dt);
    // The picture of the starting state, taken once; a later advance() finds lastPictureStep_
    // already set.
    if (renderer_ && steps_ == 0 && lastPictureStep_ < 0) capture();
    for (long i = 0; i < frames && !engine_->quitting(); ++i) {
        engine_->frame(dt);
        if (afterStep) afterStep();
        // Measured from the last picture and not from the start of this call, so the spacing holds
        // across several calls. With every at 10, the pictures fall on steps 0, 10, 20.
        if (renderer_ && steps_ - lastPictureStep_ >= options_.every) capture();
    }
}

void ScenarioRun::capture() {
    renderer_->render();
    char name[64];
    std::snprintf(name, sizeof name, "step_%06ld.png", steps_);
    if (renderer_->saveScreenshot((std::filesystem::path(options_.framesDir) / name).string()))
        ++pictures_;
    // Moved on even when saving fails, so a failed picture is not tried again on the next frame;
    // pictures_ counts only those saved.
    lastPictureStep_ = steps_;
}

namespace {

// The flag as the scenario's table gives it; a name missing there is the
// scenario's own mistake.
const ScenarioFlag& flagOf(const LabOptions& o, const char* flag) {
    const Scenario* s = findScenario(o.scenario);
    const ScenarioFlag* f = s ? s->flag(flag) : nullptr;
    if (!f)
        throw std::logic_error("scenario " + o.scenario + " reads --" + flag +
                               ", which its table does not list");
    return *f;
}

} // namespace

double ScenarioRun::numberFlag(const char* flag, double fallback) const {
    // Looked up before testing whether the flag was given, so a scenario that reads an unlisted
    // flag fails on its first run and not only when someone passes it.
    const ScenarioFlag& f = flagOf(options_, flag);
    auto it = options_.extra.find(flag);
    return it == options_.extra.end() ? fallback : f.number(it->second);
}

Vec2 ScenarioRun::pairFlag(const char* flag, Vec2 fallback) const {
    const ScenarioFlag& f = flagOf(options_, flag);
    auto it = options_.extra.find(flag);
    return it == options_.extra.end() ? fallback : f.pair(it->second);
}

} // namespace bk
