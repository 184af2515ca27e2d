#pragma once

namespace bk {

// A state-variable filter (trapezoidal, so it stays stable while its cutoff
// sweeps every sample): low-, band- and high-pass outputs of one input.
class SynthFilter {
public:
    explicit SynthFilter(int sampleRate) : rate_(sampleRate) {}

    // Cutoff in Hz (kept below the Nyquist frequency); q 0.5 is gentle,
    // 5 and more rings at the cutoff.
    void tune(double cutoffHz, double q);
    // Filters one sample; the outputs below then hold its results.
    void run(float x);

    float lowpass() const { return low_; }
    float bandpass() const { return band_; }
    float highpass() const { return high_; }

private:
    int rate_;
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    double ic1_ = 0, ic2_ = 0;
    float low_ = 0, band_ = 0, high_ = 0;
};

} // namespace bk
