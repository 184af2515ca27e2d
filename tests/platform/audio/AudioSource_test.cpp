#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

constexpr double kFrame = 0.02; // engine.run's frame

std::shared_ptr<const AudioClip> tone(double seconds, int rate = 44100) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(0.06f * static_cast<float>(i));
    return std::make_shared<const AudioClip>("tone", std::move(s), rate);
}

struct SilentAudio : ::testing::Test {
    Engine engine;
    AudioSystem& audio = engine.addSystem<AudioSystem>(engine, AudioSystem::Output::Silent);

    AudioSource& source(const std::string& name = "Sound") {
        return engine.createObject(name).addComponent<AudioSource>();
    }
    // Frames run until the source falls silent (capped), counted.
    int framesUntilSilent(const AudioSource& s, int cap = 1000) {
        int n = 0;
        while (s.isPlaying() && n < cap) {
            engine.frame(kFrame);
            ++n;
        }
        return n;
    }
};

// Plays its source at a chosen frame, from inside the frame hooks.
class PlayAtFrame : public Component {
public:
    explicit PlayAtFrame(int frame) : frame_(frame) {}
    void onFrame() override {
        if (++seen_ == frame_) object().getComponent<AudioSource>()->play();
    }

private:
    int frame_, seen_ = 0;
};

// Removes its object after a frame in which its source was not playing: what
// the game's one-shot sound objects do.
class RemoveWhenSilent : public Component {
public:
    void onAfterFrame() override {
        if (!object().getComponent<AudioSource>()->isPlaying()) engine().destroy(object());
    }
};

TEST_F(SilentAudio, PlaysForExactlyTheClipsLengthInUnscaledTime) {
    EXPECT_TRUE(audio.silent());
    struct Case {
        double seconds;
        float timeScale;
        int frames; // frames of 0.02 s for which isPlaying stays true
    };
    const Case cases[] = {
        {0.10, 1.0f, 5},  // a whole number of frames ends on the frame that reaches it
        {0.11, 1.0f, 6},  // otherwise on the first frame past it
        {0.50, 1.0f, 25}, // and so for a longer one
        {0.10, 0.25f, 5}, // slow motion does not stretch it
        {0.10, 0.0f, 5},  // nor does a paused game
        {0.005, 1.0f, 1}, // shorter than a frame: heard for one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at time scale " << c.timeScale);
        engine.time.timeScale = c.timeScale;
        AudioSource& s = source();
        s.clip = tone(c.seconds);
        s.play();
        EXPECT_TRUE(s.isPlaying()); // at once, before any audio step
        EXPECT_EQ(framesUntilSilent(s), c.frames);
        EXPECT_EQ(audio.activeSounds(), 0);
    }
}

TEST_F(SilentAudio, SoundStartedInsideAFrameIsTimedFromThatFrame) {
    SceneObject& o = engine.createObject("Voice");
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = tone(0.1);
    o.addComponent<PlayAtFrame>(3);
    engine.run(3 * kFrame);
    ASSERT_TRUE(s.isPlaying());
    EXPECT_EQ(framesUntilSilent(s), 5);
}

TEST_F(SilentAudio, LoopPlaysUntilStoppedAndEndsItsCycleWhenLoopIsCleared) {
    AudioSource& s = source();
    s.clip = tone(0.3);
    s.loop = true;
    s.play();
    engine.run(2.0);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    s.play();
    engine.run(0.4); // 0.1 s into the second cycle
    s.loop = false;
    EXPECT_EQ(framesUntilSilent(s), 10); // the rest of that cycle
}

TEST_F(SilentAudio, PlayRestartsTheClipAndOneShotsOverlapIt) {
    AudioSource& s = source();
    s.clip = tone(0.1);
    s.play();
    engine.run(0.06);
    s.play();
    EXPECT_EQ(audio.activeSounds(), 1);
    EXPECT_EQ(framesUntilSilent(s), 5); // a full length again from the restart

    s.play();
    s.playOneShot(tone(0.3));
    s.playOneShot(tone(0.2));
    EXPECT_EQ(audio.activeSounds(), 3);
    engine.run(0.1);
    EXPECT_EQ(audio.activeSounds(), 2); // the main clip has ended, the one-shots have not
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(framesUntilSilent(s), 10);

    s.playOneShot(tone(1.0));
    s.play();
    s.stop(); // ends one-shots too
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.activeSounds(), 0);
}

TEST_F(SilentAudio, NothingPlaysWithoutAClipOrOnAnInactiveSource) {
    LogCapture log;
    AudioSource& bare = source("Bare");
    bare.play();
    bare.playOneShot(nullptr);
    EXPECT_FALSE(bare.isPlaying());
    EXPECT_TRUE(log.lines.empty()); // no clip is an ordinary case: nothing to say

    AudioSource& hidden = source("Hidden");
    hidden.clip = tone(0.2);
    hidden.object().setActive(false);
    hidden.play();
    EXPECT_FALSE(hidden.isPlaying());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("'Hidden'"), std::string::npos) << log.lines[0];

    AudioSource& empty = source("Empty"); // a clip of no samples has nothing to play
    empty.clip = std::make_shared<const AudioClip>("none", std::vector<float>{}, 44100);
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(SilentAudio, PlayOnStartPlaysAtStartAndOnReEnableAndDisablingStops) {
    AudioSource& s = source();
    s.clip = tone(0.1);
    s.playOnStart = true;
    EXPECT_FALSE(s.isPlaying()); // not started yet
    engine.frame(kFrame);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(framesUntilSilent(s), 5); // timed from its start frame

    s.loop = true;
    s.play();
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentAudio, DestroyingAPlayingSourceReleasesItsSounds) {
    AudioSource& whole = source("Whole");
    whole.clip = tone(1.0);
    whole.loop = true;
    whole.play();
    whole.playOneShot(tone(1.0));
    Handle<SceneObject> wholeObject(whole.object());

    AudioSource& part = source("Part");
    part.clip = tone(1.0);
    part.play();
    Handle<AudioSource> partSource(part);

    ASSERT_EQ(audio.activeSounds(), 3);
    engine.destroy(whole.object());
    engine.destroy(part);
    engine.frame(kFrame);
    EXPECT_FALSE(wholeObject);
    EXPECT_FALSE(partSource);
    EXPECT_EQ(audio.activeSounds(), 0);
    engine.run(1.0); // later audio steps have nothing dangling to touch
}

TEST(AudioShutdown, EngineWithPlayingSourcesShutsDownCleanly) {
    Engine engine;
    engine.addSystem<AudioSystem>(engine, AudioSystem::Output::Silent);
    auto& s = engine.createObject("Music").addComponent<AudioSource>();
    s.clip = tone(0.5);
    s.loop = true;
    s.play();
    s.playOneShot(tone(0.5));
    engine.run(0.1);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SilentAudio, ListenerVolumeScalesEffectsButNotASourceThatIgnoresIt) {
    AudioSource& effect = source("Punch");
    AudioSource& music = source("Music");
    music.ignoreListenerVolume = true;
    effect.setVolume(0.8f);
    music.setVolume(0.6f);

    audio.setListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(effect.effectiveVolume(), 0.4f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.6f);
    audio.setListenerVolume(0.0f);
    EXPECT_FLOAT_EQ(effect.effectiveVolume(), 0.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.6f);
    music.ignoreListenerVolume = false; // read live, not when it started
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.0f);
}

TEST_F(SilentAudio, VolumesAreClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{-0.5f, 0.0f},
                          {0.0f, 0.0f},
                          {0.3f, 0.3f},
                          {1.0f, 1.0f},
                          {7.0f, 1.0f},
                          {nan, 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    AudioSource& s = source();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        s.setVolume(c.given);
        EXPECT_EQ(s.volume(), c.kept);
        audio.setListenerVolume(c.given);
        EXPECT_EQ(audio.listenerVolume(), c.kept);
    }
}

TEST_F(SilentAudio, AnObjectCanRemoveItselfOnceItsSoundHasEnded) {
    SceneObject& o = engine.createObject("OneShot");
    AudioSource& s = o.addComponent<AudioSource>();
    o.addComponent<RemoveWhenSilent>();
    s.clip = tone(0.3);
    s.play();
    Handle<SceneObject> h(o);
    engine.run(0.28);
    EXPECT_TRUE(h);
    engine.run(0.04); // the sound ends at 0.3 s; the object goes in the frame after
    EXPECT_FALSE(h);
}

TEST(AudioSystemOf, ASourceMakesTheSystemAndTheEnvironmentCanSilenceIt) {
    const char* before = std::getenv("BK_AUDIO");
    std::string saved = before ? before : "";
    setenv("BK_AUDIO", "silent", 1);
    {
        LogCapture log;
        Engine engine;
        ASSERT_EQ(engine.system<AudioSystem>(), nullptr);
        auto& s = engine.createObject("Sound").addComponent<AudioSource>();
        AudioSystem* sys = engine.system<AudioSystem>();
        ASSERT_NE(sys, nullptr);
        EXPECT_EQ(&AudioSystem::of(engine), sys);
        s.clip = tone(0.1);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_TRUE(sys->silent());
        EXPECT_EQ(sys->silentReason(), "BK_AUDIO=silent");
        EXPECT_EQ(sys->deviceName(), "silent");
        EXPECT_LE(log.lines.size(), 1u); // said once per run of the game, not per engine
    }
    if (before)
        setenv("BK_AUDIO", saved.c_str(), 1);
    else
        unsetenv("BK_AUDIO");
}

TEST(AudioClipTest, KeepsItsSamplesAndKnowsItsLength) {
    AudioClip c("pcm", std::vector<std::int16_t>{0, 16384, -32768, 32767}, 8000);
    EXPECT_EQ(c.sampleCount(), 4u);
    EXPECT_DOUBLE_EQ(c.lengthSeconds(), 0.0005);
    EXPECT_FLOAT_EQ(c.samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(c.samples()[2], -1.0f);
    try {
        AudioClip bad("broken", std::vector<float>{0.0f}, 0);
        FAIL() << "a clip with no sample rate was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'broken'"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace bk
