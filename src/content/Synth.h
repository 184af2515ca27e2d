#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bk {

// The building blocks of the sound bank's generators: seeded noise,
// band-limited oscillators and envelopes over a buffer of mono samples.
// Deterministic: the same seed gives the same samples on every build.
class Synth {
public:
    Synth(int sampleRate, std::uint64_t seed);

    int rate() const { return rate_; }
    std::size_t samplesFor(double seconds) const;
    std::vector<float> buffer(double seconds) const {
        return std::vector<float>(samplesFor(seconds));
    }
    double timeOf(std::size_t sample) const { return static_cast<double>(sample) / rate_; }

    // White noise, uniform in [-1, 1).
    float noise();

    // Oscillators over phase in cycles [0, 1); inc is frequency / rate. The
    // saw and square are band-limited (polyBLEP) so high notes do not alias.
    static float sine(double phase);
    static float saw(double phase, double inc);
    static float square(double phase, double inc);
    static double midiToHz(int note);

    // Linear rise over attack seconds, then exponential fall with time
    // constant decay seconds; 0 before t = 0.
    static float attackDecay(double t, double attack, double decay);
    // Smooth rise to 1 and back to 0 over [0, 1], peaking at peakAt.
    static float swell(double x, double peakAt);

    // Removes any DC offset and scales so the loudest sample is peak.
    static void normalize(std::vector<float>& x, float peak);
    // Linear fades at both ends, so a clip neither starts nor stops on a click.
    void fadeEnds(std::vector<float>& x, double inSeconds, double outSeconds) const;

private:
    int rate_;
    std::uint64_t state_;
};

} // namespace bk
