/*
 * Makes and shapes the samples the clip generators mix. Only noise changes the object's state, so
 * its samples depend on the seed and on how many were drawn before; the oscillators and envelopes
 * are pure functions of phase or time. Call normalize before fadeEnds: taking out the mean
 * afterwards would lift the faded ends off zero.
 */
#include "content/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bk {

namespace {
// Band-limited step correction for a discontinuity at phase 0.
double polyBlep(double t, double dt) {
    // Just after the jump the correction climbs from -1 to 0; just before it, from 0 to 1. For
    // saw, both sides then meet at 0 instead of leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

Synth::Synth(int sampleRate, std::uint64_t seed) : rate_(sampleRate), state_(seed) {}

std::size_t Synth::samplesFor(double seconds) const {
    // Rounds to the nearest sample: 0.0005 s at 44100 Hz is 22.05, so 22. Negative times count as
    // 0.
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * rate_));
}

float Synth::noise() {
    // splitmix64: tiny, fast and well mixed even from neighbouring seeds.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; scaled they span 0 to 2, and the subtraction centres
    // them on zero.
    return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0);
}

float Synth::sine(double phase) {
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
}

float Synth::saw(double phase, double inc) {
    return static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, inc));
}

float Synth::square(double phase, double inc) {
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += polyBlep(phase, inc);
    // The fall at half a cycle needs its own correction, so the phase is shifted to bring that
    // jump to 0.
    v -= polyBlep(std::fmod(phase + 0.5, 1.0), inc);
    return static_cast<float>(v);
}

double Synth::midiToHz(int note) {
    // Note 69 is 440 Hz and 12 notes make an octave, so 45 gives 110 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

float Synth::attackDecay(double t, double attack, double decay) {
    // Lets a caller delay a layer by passing t minus an offset.
    if (t < 0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Synth::swell(double x, double peakAt) {
    if (x <= 0 || x >= 1) return 0.0f;
    double u = x < peakAt ? x / peakAt : (1.0 - x) / (1.0 - peakAt);
    return static_cast<float>(u * u * (3.0 - 2.0 * u)); // smoothstep each side
}

void Synth::normalize(std::vector<float>& x, float peak) {
    if (x.empty()) return;
    double mean = 0;
    for (float v : x) mean += v;
    mean /= static_cast<double>(x.size());
    float loudest = 0;
    for (float& v : x) {
        v = static_cast<float>(v - mean);
        loudest = std::max(loudest, std::fabs(v));
    }
    // Silence has no peak to scale to, and would divide by zero.
    if (loudest <= 0) return;
    float k = peak / loudest;
    for (float& v : x) v *= k;
}

void Synth::fadeEnds(std::vector<float>& x, double inSeconds, double outSeconds) const {
    std::size_t n = x.size();
    std::size_t in = std::min(n, samplesFor(inSeconds));
    std::size_t out = std::min(n, samplesFor(outSeconds));
    // The first sample becomes exactly 0. A length of 0 skips the loop, and with it the division.
    for (std::size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        x[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

} // namespace bk
