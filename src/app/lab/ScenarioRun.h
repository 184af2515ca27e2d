#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/lab/LabOptions.h"
#include "app/lab/LabReport.h"
#include "platform/scene/Engine.h"

namespace bk {

class Window;
class Renderer;

// One headless lab run: an engine with physics stepped at a fixed frame time
// of one fixed step, the report, and, when pictures are asked for, a hidden
// window whose renderer draws every K fixed steps into the frames folder.
class ScenarioRun {
public:
    ScenarioRun(const LabOptions& options, double defaultSeconds, LabReport& report);
    ~ScenarioRun();

    Engine& engine() { return *engine_; }
    LabReport& report() { return report_; }
    // The simulated seconds asked for (or the scenario's own).
    double seconds() const { return seconds_; }
    const LabOptions& options() const { return options_; }
    std::uint64_t seed() const { return options_.seed; }
    // The number given with the scenario's own --flag (a switch reads 0 or
    // 1), or fallback when it is not given. The value was checked against the
    // flag's range with the command line.
    double numberFlag(const char* flag, double fallback) const;
    // The same for a flag of a pair of numbers ("x,y").
    Vec2 pairFlag(const char* flag, Vec2 fallback) const;
    long fixedSteps() const { return steps_; }

    // Advances the given simulated seconds; afterStep runs after every frame.
    void advance(double seconds, const std::function<void()>& afterStep = {});

    int picturesWritten() const { return pictures_; }

private:
    void capture();

    LabReport& report_;
    LabOptions options_;
    double seconds_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
    long steps_ = 0;
    long lastPictureStep_ = -1;
    int pictures_ = 0;
};

} // namespace bk
