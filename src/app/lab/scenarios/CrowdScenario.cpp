/*
 * Measures how fast a floor of fighters simulates. The crowd is built and left to close in, then a
 * callback passed to the run's advance collects wall-clock samples in milliseconds. After the
 * timed stretch the fighters are inspected once, and the samples are reduced to quantiles for the
 * report and its checks.
 */
#include "app/lab/scenarios/CrowdScenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/lab/ScenarioRun.h"
#include "content/Crowd.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "platform/physics/RigidBody.h"

namespace bk {

namespace {

// The first second is the pairs closing in; the fights are timed after it.
constexpr double kCloseIn = 1.0;

// Nearest-rank quantile without interpolation; q must be above 0. With 10 samples, q = 0.5 gives
// index 4 and q = 0.99 gives ceil(9.9) - 1 = 9, the slowest. No samples give 0.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t k = std::min(v.size() - 1, std::size_t(std::ceil(q * double(v.size())) - 1));
    return v[k];
}

} // namespace

void runCrowdScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    const int n = int(run.numberFlag("fighters", 20));
    std::vector<BK_Dependencies*> fighters = Crowd::build(engine, n);
    run.advance(kCloseIn);

    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    Clock::time_point last = Clock::now();
    run.advance(run.seconds(), [&] {
        Clock::time_point now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });

    bool nonfinite = false;
    int down = 0;
    for (BK_Dependencies* f : fighters) {
        if (!isFinite(f->player->rootPhysics->position())) nonfinite = true;
        // A fighter both knocked out and dead adds one, not two.
        down += f->state->isKnockedOut || !f->state->isAlive;
    }
    const double median = quantile(ms, 0.5), p99 = quantile(ms, 0.99);
    const double step = engine.time.fixedDeltaTime * 1000.0;
    LabReport& r = run.report();
    r.count("fighters", n);
    r.count("steps", static_cast<long long>(ms.size()));
    r.value("step_ms_median", median, 2);
    r.value("step_ms_p99", p99, 2);
    r.value("fighter_ms_median", median / n, 3);
    // Stricter than the check below, which tests the median: occasional slow steps clear this flag
    // without failing the run.
    r.flag("real_time", p99 <= step);
    r.count("down_at_end", down);
    r.check(!nonfinite, "a fighter's position stopped being a number");
    r.check(median < step, "the median step took longer than the game time it steps: the crowd "
                           "does not keep up with real time");
}

} // namespace bk
