#include "content/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

#include "content/Synth.h"
#include "content/SynthFilter.h"

namespace bk {

namespace {

using Samples = std::vector<float>;

// A sum of decaying sine partials: bells, metal, brass shells.
struct Partial {
    double hz;
    double amplitude;
    double decay; // seconds
};
// Every partial's amplitude is scaled by gain.
void ring(Samples& out, const Synth& s, double at, const std::vector<Partial>& partials,
          double gain = 1) {
    std::size_t from = s.samplesFor(at);
    for (const Partial& p : partials)
        for (std::size_t i = from; i < out.size(); ++i) {
            double t = s.timeOf(i - from);
            out[i] += static_cast<float>(p.amplitude * gain) * Synth::sine(p.hz * t) *
                      Synth::attackDecay(t, 0.001, p.decay);
        }
}

// Air pushed by a swing: band-passed noise whose centre rises as the limb
// speeds up and falls as it slows.
Samples whoosh(Synth& s, double seconds, double lowHz, double highHz, double q) {
    Samples out = s.buffer(seconds);
    SynthFilter f(s.rate());
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = static_cast<double>(i) / static_cast<double>(out.size());
        float shape = Synth::swell(x, 0.45);
        f.tune(lowHz + (highHz - lowHz) * shape, q);
        f.run(s.noise());
        out[i] = f.bandpass() * shape;
    }
    Synth::normalize(out, 0.7f);
    return out;
}

// A blow on a body: a sine dropping in pitch for the weight, a short burst of
// muffled noise for the slap, both driven into a soft clip for punch.
Samples thud(Synth& s, double startHz, double endHz, double decay, double slap) {
    Samples out = s.buffer(0.35);
    SynthFilter f(s.rate());
    f.tune(1400, 0.7);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = s.timeOf(i);
        phase += (endHz + (startHz - endHz) * std::exp(-t / 0.03)) / s.rate();
        f.run(s.noise());
        double body = Synth::sine(phase) * Synth::attackDecay(t, 0.001, decay);
        double hit = f.lowpass() * slap * Synth::attackDecay(t, 0.0005, 0.012);
        out[i] = static_cast<float>(std::tanh(2.0 * (body + 3.0 * hit)));
    }
    Synth::normalize(out, 0.9f);
    s.fadeEnds(out, 0.0005, 0.03);
    return out;
}

// A boxing bell rung three times: the round is over.
Samples knockout(Synth& s) {
    Samples out = s.buffer(1.8);
    const std::vector<Partial> bell = {{740, 1.0, 0.9},    {742, 0.5, 1.1},   {1480, 0.35, 0.5},
                                       {2042, 0.45, 0.45}, {3996, 0.2, 0.25}, {6608, 0.1, 0.15}};
    const double strikes[] = {0.0, 0.16, 0.32};
    for (double at : strikes) ring(out, s, at, bell);
    // The clapper's knock on each strike.
    SynthFilter f(s.rate());
    f.tune(3000, 0.8);
    for (double at : strikes)
        for (std::size_t i = s.samplesFor(at); i < out.size(); ++i) {
            f.run(s.noise());
            out[i] += 0.6f * f.highpass() * Synth::attackDecay(s.timeOf(i) - at, 0.0005, 0.004);
        }
    Synth::normalize(out, 0.85f);
    s.fadeEnds(out, 0.0005, 0.25);
    return out;
}

// A springy rising chirp with a puff of air from the push-off.
Samples jump(Synth& s, double seconds, double fromHz, double toHz) {
    Samples out = s.buffer(seconds);
    SynthFilter puff(s.rate());
    puff.tune(900, 0.7);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = s.timeOf(i), x = t / seconds;
        double hz = fromHz * std::pow(toHz / fromHz, x);
        phase += hz / s.rate();
        double tone =
            0.8 * Synth::sine(phase) + 0.2 * Synth::square(std::fmod(phase, 1.0), hz / s.rate());
        puff.run(s.noise());
        out[i] = static_cast<float>(tone * Synth::swell(x, 0.15) +
                                    0.5 * puff.lowpass() * Synth::attackDecay(t, 0.002, 0.03));
    }
    Synth::normalize(out, 0.6f);
    s.fadeEnds(out, 0.0005, 0.01);
    return out;
}

// A soft, short tick for the interface.
Samples click(Synth& s) {
    Samples out = s.buffer(0.06);
    SynthFilter f(s.rate());
    f.tune(4000, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = s.timeOf(i);
        f.run(s.noise());
        out[i] =
            static_cast<float>(Synth::sine(1600 * t) * Synth::attackDecay(t, 0.0005, 0.008) +
                               0.4 * Synth::sine(3300 * t) * Synth::attackDecay(t, 0.0005, 0.004) +
                               0.3 * f.highpass() * Synth::attackDecay(t, 0.0002, 0.002));
    }
    Synth::normalize(out, 0.6f);
    s.fadeEnds(out, 0.0005, 0.01);
    return out;
}

// A blade or gun taken in hand: a ringing metallic scrape that rises.
Samples equip(Synth& s) {
    Samples out = s.buffer(0.45);
    SynthFilter scrape(s.rate());
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = static_cast<double>(i) / static_cast<double>(out.size());
        scrape.tune(2000 + 4500 * x, 6.0);
        scrape.run(s.noise());
        out[i] = 0.6f * scrape.bandpass() * Synth::swell(x, 0.3);
    }
    ring(out, s, 0.05, {{2100, 0.25, 0.18}, {3420, 0.2, 0.12}, {5230, 0.12, 0.08}});
    Synth::normalize(out, 0.7f);
    s.fadeEnds(out, 0.002, 0.05);
    return out;
}

// Something let go of: a dull clunk and a smaller bounce, with a rattle.
Samples drop(Synth& s) {
    Samples out = s.buffer(0.4);
    const std::vector<Partial> rattle = {{910, 0.3, 0.06}, {1460, 0.25, 0.05}, {2330, 0.15, 0.04}};
    const std::pair<double, double> bounces[] = {{0.0, 1.0}, {0.13, 0.45}};
    for (auto [at, gain] : bounces) {
        double phase = 0;
        for (std::size_t i = s.samplesFor(at); i < out.size(); ++i) {
            double t = s.timeOf(i) - at;
            phase += (90 + 110 * std::exp(-t / 0.02)) / s.rate();
            out[i] +=
                static_cast<float>(gain * Synth::sine(phase) * Synth::attackDecay(t, 0.001, 0.05));
        }
        ring(out, s, at, rattle, gain);
    }
    Synth::normalize(out, 0.8f);
    s.fadeEnds(out, 0.0005, 0.04);
    return out;
}

// A crack of noise closing from bright to dark, a low boom under it, and a
// tail like the shot echoing off the arena.
Samples gunshot(Synth& s) {
    Samples out = s.buffer(0.7);
    SynthFilter crack(s.rate()), tail(s.rate());
    tail.tune(700, 0.6);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = s.timeOf(i);
        float n = s.noise();
        crack.tune(400 + 7600 * std::exp(-t / 0.04), 0.7);
        crack.run(n);
        tail.run(n);
        phase += (50 + 60 * std::exp(-t / 0.03)) / s.rate();
        double v = 1.5 * crack.lowpass() * Synth::attackDecay(t, 0.0003, 0.03) +
                   0.9 * Synth::sine(phase) * Synth::attackDecay(t, 0.002, 0.15) +
                   0.5 * tail.lowpass() * Synth::attackDecay(t, 0.01, 0.18);
        out[i] = static_cast<float>(std::tanh(2.5 * v));
    }
    Synth::normalize(out, 0.95f);
    s.fadeEnds(out, 0.0005, 0.08);
    return out;
}

// A spent brass shell hitting the floor and bouncing.
Samples clink(Synth& s, double pitch, double secondBounce) {
    Samples out = s.buffer(0.35);
    const std::vector<Partial> brass = {{3150 * pitch, 1.0, 0.05},
                                        {5070 * pitch, 0.6, 0.035},
                                        {7460 * pitch, 0.4, 0.025},
                                        {9900 * pitch, 0.2, 0.02}};
    const std::pair<double, double> bounces[] = {
        {0.0, 1.0}, {secondBounce, 0.5}, {secondBounce * 1.7, 0.22}};
    for (auto [at, gain] : bounces) ring(out, s, at, brass, gain);
    Synth::normalize(out, 0.6f);
    s.fadeEnds(out, 0.0005, 0.03);
    return out;
}

// A sharp slice: bright noise sweeping down fast, then a wet, wobbling
// squelch of dark noise.
Samples cut(Synth& s, double fromHz, double toHz) {
    Samples out = s.buffer(0.32);
    SynthFilter blade(s.rate()), wet(s.rate());
    wet.tune(500, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = s.timeOf(i);
        float n = s.noise();
        blade.tune(toHz + (fromHz - toHz) * std::exp(-t / 0.03), 3.0);
        blade.run(n);
        wet.run(n);
        double wobble = 0.6 + 0.4 * Synth::sine(28 * t);
        out[i] =
            static_cast<float>(1.2 * blade.bandpass() * Synth::attackDecay(t, 0.002, 0.05) +
                               wet.lowpass() * wobble * Synth::attackDecay(t - 0.02, 0.01, 0.07));
    }
    Synth::normalize(out, 0.85f);
    s.fadeEnds(out, 0.0005, 0.04);
    return out;
}

// Eight bars at 150 beats a minute in A minor (Am F C G Am F G E): four on the
// floor, snare on two and four, pumping bass and a square lead. Every note is
// written modulo the loop's length, so what rings past the end sounds again
// at the start and the loop joins seamlessly.
Samples music(Synth& s) {
    const double eighth = 60.0 / 150.0 / 2.0;
    const int bars = 8;
    Samples out = s.buffer(bars * 8 * eighth);
    const std::size_t n = out.size();
    auto at = [&](double eighths) { return s.samplesFor(eighths * eighth); };
    // Adds voice(t) for t in [0, seconds) starting at sample from, wrapped.
    auto add = [&](std::size_t from, double seconds, const std::function<double(double)>& voice) {
        std::size_t len = s.samplesFor(seconds);
        for (std::size_t i = 0; i < len; ++i)
            out[(from + i) % n] += static_cast<float>(voice(s.timeOf(i)));
    };

    const int roots[bars] = {45, 41, 48, 43, 45, 41, 43, 40}; // A2 F2 C3 G2 A2 F2 G2 E2
    const int bassSteps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    SynthFilter bassTone(s.rate());
    bassTone.tune(700, 1.2);
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < 8; ++step) {
            double hz = Synth::midiToHz(roots[bar] + bassSteps[step]);
            add(at(bar * 8 + step), eighth, [&, hz](double t) {
                bassTone.run(Synth::saw(std::fmod(hz * t, 1.0), hz / s.rate()));
                double env =
                    Synth::attackDecay(t, 0.004, 0.25) * std::min(1.0, (eighth - t) / 0.01);
                return 0.32 * bassTone.lowpass() * env;
            });
        }

    struct Note {
        int eighth, length, midi;
    };
    const Note lead[] = {
        {0, 1, 69},  {1, 1, 72},  {2, 2, 76},  {4, 1, 74},  {5, 1, 72},  {6, 1, 74},  {7, 1, 76},
        {8, 2, 77},  {10, 1, 76}, {11, 1, 72}, {12, 2, 69}, {14, 2, 72}, {16, 2, 79}, {18, 1, 76},
        {19, 1, 79}, {20, 2, 84}, {22, 1, 83}, {23, 1, 79}, {24, 3, 74}, {27, 1, 71}, {28, 2, 74},
        {30, 2, 79}, {32, 2, 81}, {34, 1, 79}, {35, 1, 76}, {36, 1, 81}, {37, 1, 79}, {38, 2, 76},
        {40, 1, 77}, {41, 1, 76}, {42, 2, 72}, {44, 2, 77}, {46, 2, 81}, {48, 2, 79}, {50, 1, 74},
        {51, 1, 79}, {52, 2, 83}, {54, 2, 86}, {56, 2, 83}, {58, 2, 80}, {60, 2, 76}, {62, 1, 71},
        {63, 1, 68}};
    SynthFilter leadTone(s.rate());
    leadTone.tune(3500, 0.7);
    for (const Note& note : lead) {
        double hz = Synth::midiToHz(note.midi), len = note.length * eighth;
        double phase = 0;
        add(at(note.eighth), len, [&, hz, len](double t) {
            double inc =
                hz * (1.0 + 0.004 * Synth::sine(5.5 * t) * std::min(1.0, t / 0.2)) / s.rate();
            phase = std::fmod(phase + inc, 1.0);
            leadTone.run(Synth::square(phase, inc));
            double env = std::min(1.0, t / 0.005) * (0.75 + 0.25 * std::exp(-t / 0.1)) *
                         std::min(1.0, (len - t) / 0.02);
            return 0.16 * leadTone.lowpass() * env;
        });
    }

    for (int beat = 0; beat < bars * 4; ++beat) {
        add(at(beat * 2), 0.3, [](double t) { // kick
            double phase = 45 * t + (150 - 45) * 0.02 * (1 - std::exp(-t / 0.02));
            return 0.7 * Synth::sine(phase) * Synth::attackDecay(t, 0.001, 0.09);
        });
        if (beat % 2 == 1) {
            SynthFilter snap(s.rate());
            snap.tune(1800, 0.9);
            add(at(beat * 2), 0.2, [&](double t) { // snare
                snap.run(s.noise());
                return 0.45 * snap.bandpass() * Synth::attackDecay(t, 0.001, 0.06) +
                       0.2 * Synth::sine(185 * t) * Synth::attackDecay(t, 0.001, 0.04);
            });
        }
    }
    for (int e = 0; e < bars * 8; ++e) {
        SynthFilter hiss(s.rate());
        hiss.tune(7000, 0.7);
        double gain = e % 2 ? 0.14 : 0.07;     // off-beats lead
        add(at(e), 0.06, [&, gain](double t) { // hi-hat
            hiss.run(s.noise());
            return gain * hiss.highpass() * Synth::attackDecay(t, 0.001, 0.015);
        });
    }
    for (float& v : out) v = std::tanh(v);
    Synth::normalize(out, 0.8f);
    return out;
}

std::uint64_t seedFor(std::uint64_t seed, std::string_view name) {
    std::uint64_t h =
        1469598103934665603ull; // FNV-1a, so adding a clip leaves the others as they were
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (seed * 0x9E3779B97F4A7C15ull);
}

} // namespace

SoundBank::SoundBank(std::uint64_t seed) : seed_(seed) {
    // Each clip has a seed of its own (seedFor), so it comes out the same
    // whenever, and in whatever order, it is first asked for.
    auto make = [&](const char* name, std::function<Samples(Synth&)> gen) {
        entries_.push_back({name, std::move(gen), nullptr});
    };
    make("punch_1", [](Synth& s) { return whoosh(s, 0.20, 350, 2200, 1.5); });
    make("punch_2", [](Synth& s) { return whoosh(s, 0.18, 420, 2700, 1.6); });
    make("kick_1", [](Synth& s) { return whoosh(s, 0.30, 220, 1400, 1.2); });
    make("kick_2", [](Synth& s) { return whoosh(s, 0.33, 180, 1150, 1.1); });
    make("impact_1", [](Synth& s) { return thud(s, 120, 55, 0.09, 0.5); });
    make("impact_2", [](Synth& s) { return thud(s, 140, 62, 0.07, 0.7); });
    make("impact_3", [](Synth& s) { return thud(s, 100, 45, 0.12, 0.4); });
    make("impact_4", [](Synth& s) { return thud(s, 165, 72, 0.06, 0.85); });
    make("knockout", knockout);
    make("jump_1", [](Synth& s) { return jump(s, 0.16, 220, 660); });
    make("jump_2", [](Synth& s) { return jump(s, 0.14, 270, 780); });
    make("click", click);
    make("equip", equip);
    make("drop", drop);
    make("gunshot", gunshot);
    make("clink_1", [](Synth& s) { return clink(s, 1.0, 0.09); });
    make("clink_2", [](Synth& s) { return clink(s, 1.12, 0.07); });
    make("cut_1", [](Synth& s) { return cut(s, 7500, 2500); });
    make("cut_2", [](Synth& s) { return cut(s, 9000, 3200); });
    make("swing_1", [](Synth& s) { return whoosh(s, 0.26, 300, 1800, 1.8); });
    make("swing_2", [](Synth& s) { return whoosh(s, 0.24, 380, 2300, 1.9); });
    make("heavy_1", [](Synth& s) { return whoosh(s, 0.34, 150, 900, 1.0); });
    make("heavy_2", [](Synth& s) { return whoosh(s, 0.38, 130, 800, 0.9); });
    make("ricochet", [](Synth& s) { return clink(s, 1.7, 0.05); });
    // Continuous fire loops this: a steady roar with no attack or tail of its own.
    make("flame", [](Synth& s) { return whoosh(s, 1.0, 250, 700, 0.7); });
    make("music", music);
}

const SoundBank& SoundBank::standard() {
    static const SoundBank bank;
    return bank;
}

const SoundBank::Entry* SoundBank::find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (name == e.name) return &e;
    return nullptr;
}

std::shared_ptr<const AudioClip> SoundBank::made(const Entry& e) const {
    std::lock_guard<std::mutex> lock(making_);
    if (!e.clip) {
        Synth s(kSampleRate, seedFor(seed_, e.name));
        e.clip = std::make_shared<const AudioClip>(e.name, e.make(s), kSampleRate);
    }
    return e.clip;
}

std::shared_ptr<const AudioClip> SoundBank::clip(std::string_view name) const {
    if (const Entry* e = find(name)) return made(*e);
    throw std::out_of_range("sound bank: no clip named '" + std::string(name) + "'");
}

bool SoundBank::has(std::string_view name) const {
    return find(name) != nullptr;
}

std::vector<const SoundBank::Entry*> SoundBank::variantEntries(std::string_view group) const {
    std::vector<const Entry*> out;
    for (int i = 1;; ++i) {
        const Entry* e = find(std::string(group) + "_" + std::to_string(i));
        if (!e) break;
        out.push_back(e);
    }
    if (out.empty())
        if (const Entry* e = find(group)) out.push_back(e);
    return out;
}

std::vector<std::shared_ptr<const AudioClip>> SoundBank::variants(std::string_view group) const {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (const Entry* e : variantEntries(group)) out.push_back(made(*e));
    return out;
}

bool SoundBank::hasVariants(std::string_view group) const {
    return !variantEntries(group).empty();
}

void SoundBank::makeAll() const {
    for (const Entry& e : entries_) made(e);
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.name);
    return out;
}

} // namespace bk
