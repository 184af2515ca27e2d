/*
 * Runs a two-integrator filter one sample at a time; tune replaces the coefficients but leaves the
 * integrators alone, so a sweep carries on without a break.
 */
#include "content/SynthFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bk {

void SynthFilter::tune(double cutoffHz, double q) {
    // The tangent below grows without bound towards half the sample rate; 0.45 keeps it finite.
    double fc = std::clamp(cutoffHz, 10.0, 0.45 * rate_);
    double g = std::tan(std::numbers::pi * fc / rate_);
    k_ = 1.0 / std::max(0.1, q);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void SynthFilter::run(float x) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = static_cast<float>(v2);
    band_ = static_cast<float>(v1);
    high_ = static_cast<float>(x - k_ * v1 - v2);
}

} // namespace bk
