#include "content/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bk {
namespace {

enum class Shape { Swell, Strike, Any }; // loudest in the middle, or at once
enum class Pitch { Low, High, Any };     // by zero crossings a second

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    Shape shape;
    Pitch pitch;
};

const Expected kEffects[] = {
    {"punch_1", 0.1, 0.4, Shape::Swell, Pitch::Any},
    {"punch_2", 0.1, 0.4, Shape::Swell, Pitch::Any},
    {"kick_1", 0.15, 0.5, Shape::Swell, Pitch::Any},
    {"kick_2", 0.15, 0.5, Shape::Swell, Pitch::Any},
    {"impact_1", 0.1, 0.6, Shape::Strike, Pitch::Low},
    {"impact_2", 0.1, 0.6, Shape::Strike, Pitch::Low},
    {"impact_3", 0.1, 0.6, Shape::Strike, Pitch::Low},
    {"impact_4", 0.1, 0.6, Shape::Strike, Pitch::Low},
    {"knockout", 0.8, 3.0, Shape::Strike, Pitch::Any},
    {"jump_1", 0.08, 0.4, Shape::Any, Pitch::Any},
    {"jump_2", 0.08, 0.4, Shape::Any, Pitch::Any},
    {"click", 0.01, 0.15, Shape::Strike, Pitch::Any},
    {"equip", 0.1, 0.8, Shape::Any, Pitch::Any},
    {"drop", 0.1, 0.8, Shape::Strike, Pitch::Low},
    {"gunshot", 0.2, 1.5, Shape::Strike, Pitch::Any},
    {"clink_1", 0.05, 0.6, Shape::Strike, Pitch::High},
    {"clink_2", 0.05, 0.6, Shape::Strike, Pitch::High},
    {"cut_1", 0.1, 0.6, Shape::Strike, Pitch::High},
    {"cut_2", 0.1, 0.6, Shape::Strike, Pitch::High},
    {"swing_1", 0.15, 0.5, Shape::Swell, Pitch::Any},
    {"swing_2", 0.15, 0.5, Shape::Swell, Pitch::Any},
    {"heavy_1", 0.2, 0.6, Shape::Swell, Pitch::Any},
    {"heavy_2", 0.2, 0.6, Shape::Swell, Pitch::Any},
    {"ricochet", 0.05, 0.6, Shape::Strike, Pitch::High},
    {"flame", 0.5, 1.5, Shape::Any, Pitch::Any},
};

const SoundBank& bank() {
    return SoundBank::standard();
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(to - from));
}

// Start of the loudest 20 ms window, in seconds.
double loudestAt(const AudioClip& c) {
    const auto& x = c.samples();
    std::size_t w = static_cast<std::size_t>(c.sampleRate() / 50), best = 0;
    double bestRms = -1;
    for (std::size_t i = 0; i + w <= x.size(); i += w / 4)
        if (double r = rms(x, i, i + w); r > bestRms) {
            bestRms = r;
            best = i;
        }
    return double(best) / c.sampleRate();
}

double crossingsPerSecond(const AudioClip& c) {
    const auto& x = c.samples();
    int n = 0;
    for (std::size_t i = 1; i < x.size(); ++i) n += (x[i - 1] < 0) != (x[i] < 0);
    return n / c.lengthSeconds();
}

// What every clip must be to play well: finite, in range, clearly audible.
void expectPlayable(const AudioClip& c) {
    ASSERT_EQ(c.sampleRate(), SoundBank::kSampleRate);
    ASSERT_GT(c.sampleCount(), 0u);
    float peak = 0;
    for (float v : c.samples()) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LE(std::fabs(v), 1.0f);
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GE(peak, 0.3f);
    EXPECT_GT(rms(c.samples(), 0, c.sampleCount()), 0.02);
}

TEST(SoundBank, EveryEffectIsPlayableOfASensibleLengthAndSoundsLikeWhatItIs) {
    for (const Expected& e : kEffects) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(bank().has(e.name));
        const AudioClip& c = *bank().clip(e.name);
        EXPECT_EQ(c.name(), e.name);
        expectPlayable(c);
        EXPECT_GE(c.length(), e.minSeconds);
        EXPECT_LE(c.length(), e.maxSeconds);
        // Starts and ends at rest, so neither playing nor ending it clicks.
        EXPECT_LT(std::fabs(c.samples().front()), 0.01f);
        EXPECT_LT(std::fabs(c.samples().back()), 0.01f);
        double at = loudestAt(c) / c.lengthSeconds();
        if (e.shape == Shape::Swell) { // a swing builds up and dies away
            EXPECT_GT(at, 0.2);
            EXPECT_LT(at, 0.7);
        }
        if (e.shape == Shape::Strike) {
            EXPECT_LT(loudestAt(c), 0.03); // a hit is loudest at once
        }
        double zc = crossingsPerSecond(c);
        if (e.pitch == Pitch::Low) {
            EXPECT_LT(zc, 1000);
        } else if (e.pitch == Pitch::High) {
            EXPECT_GT(zc, 3000);
        }
    }
}

TEST(SoundBank, MusicLoopsSeamlesslyAndKeepsPlayingThroughout) {
    const AudioClip& m = *bank().clip("music");
    expectPlayable(m);
    EXPECT_GE(m.length(), 4.0f);
    EXPECT_LE(m.length(), 30.0f);
    const auto& x = m.samples();
    // The jump from the last sample back to the first is no bigger than the
    // steps inside the music: no click at the join.
    std::vector<float> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    float seam = std::fabs(x.back() - x.front());
    EXPECT_LT(seam, 0.02f);
    EXPECT_LE(seam, steps[steps.size() / 2] * 4);
    // No gap anywhere, the join included.
    std::size_t half = static_cast<std::size_t>(m.sampleRate() / 2);
    for (std::size_t i = 0; i + half <= x.size(); i += half / 2)
        EXPECT_GT(rms(x, i, i + half), 0.05) << "quiet at " << double(i) / m.sampleRate() << " s";
    double mean = 0;
    for (float v : x) mean += v;
    EXPECT_NEAR(mean / double(x.size()), 0.0, 1e-3);
}

TEST(SoundBank, NamesVariantsAndUnknownClips) {
    std::set<std::string> expected = {"music"};
    for (const Expected& e : kEffects) expected.insert(e.name);
    std::vector<std::string> names = bank().names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size());

    struct Group {
        const char* name;
        std::size_t count;
    };
    for (Group g : {Group{"impact", 4}, Group{"punch", 2}, Group{"kick", 2}, Group{"jump", 2},
                    Group{"clink", 2}, Group{"cut", 2}, Group{"swing", 2}, Group{"heavy", 2},
                    Group{"knockout", 1}, Group{"nothing", 0}}) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(bank().hasVariants(g.name), g.count > 0);
        auto v = bank().variants(g.name);
        ASSERT_EQ(v.size(), g.count);
        for (std::size_t i = 1; i < v.size(); ++i) EXPECT_NE(v[i]->samples(), v[0]->samples());
    }
    EXPECT_EQ(bank().variants("impact")[2], bank().clip("impact_3"));

    EXPECT_FALSE(bank().has("impact_9"));
    try {
        bank().clip("impact_9");
        FAIL() << "an unknown clip was found";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'impact_9'"), std::string::npos) << e.what();
    }
}

TEST(SoundBank, SameSeedSameSamplesInWhateverOrderTheyAreMade) {
    // A clip is made when it is first asked for: asked for in the other
    // order, the same seed still gives the same samples, and a clip stays
    // one object (the device keeps one upload of it).
    SoundBank again, other(7);
    std::vector<std::string> names = bank().names();
    std::reverse(names.begin(), names.end());
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_EQ(again.clip(n)->samples(), bank().clip(n)->samples());
        EXPECT_EQ(again.clip(n), again.clip(n));
    }
    // The noise is seeded: another seed gives another swing of the same kind.
    EXPECT_NE(other.clip("punch_1")->samples(), bank().clip("punch_1")->samples());
    EXPECT_EQ(other.clip("punch_1")->sampleCount(), bank().clip("punch_1")->sampleCount());
}

} // namespace
} // namespace bk
