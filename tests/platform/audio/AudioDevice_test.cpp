// The sound layer on a real OpenAL device: OpenAL Soft's wave writer stands
// in for a sound card, and the file it writes is what a player would hear.
// OpenAL reads its configuration once per process, so the playing happens in
// a child run of this same test with the writer configured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

extern char** environ;

namespace bk {
namespace {

constexpr const char* kChildVar = "BK_AUDIO_WAVE_CHILD";
constexpr double kToneSeconds = 0.12;

std::shared_ptr<const AudioClip> tone() {
    const int rate = 44100;
    std::vector<float> s(static_cast<std::size_t>(kToneSeconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / rate));
    return std::make_shared<const AudioClip>("tone", std::move(s), rate);
}

// Frames in real time, as the game's loop runs them.
void runFor(Engine& engine, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.frame(0.01);
    }
}

// Wall seconds until the device says the source has ended (capped at 5 s).
double runUntilSilent(Engine& engine, const AudioSource& s) {
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (s.isPlaying() && elapsed < 5.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.frame(0.005);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed;
}

// What the child plays, each sound followed by a gap of silence:
// 1 an effect at full effects volume, 2 the same at a quarter,
// 3 music ignoring that quarter, 4 an effect 4 m to the listener's right,
// 5 a loop stopped after 0.3 s, 6 a loop still playing when the engine goes.
void playScenario() {
    Engine engine;
    AudioSystem& audio = engine.addSystem<AudioSystem>(engine);
    ASSERT_FALSE(audio.silent()) << audio.silentReason();
    engine.createObject("Ear").addComponent<AudioListener>(); // at the origin, facing +z
    auto clip = tone();
    auto play = [&](AudioSource& s) {
        s.clip = clip;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        // The device plays in real time: it cannot be done sooner.
        EXPECT_GE(runUntilSilent(engine, s), kToneSeconds * 0.9);
        EXPECT_FALSE(s.isPlaying());
        runFor(engine, 0.08);
    };
    auto flat = [&](const char* name) -> AudioSource& {
        auto& s = engine.createObject(name).addComponent<AudioSource>();
        s.spatial = false;
        return s;
    };
    runFor(engine, 0.05);

    AudioSource& effect = flat("Effect");
    play(effect);
    audio.setListenerVolume(0.25f);
    play(effect);
    AudioSource& music = flat("Music");
    music.ignoreListenerVolume = true;
    play(music);
    audio.setListenerVolume(1.0f);

    SceneObject& right = engine.createObject("Right");
    right.transform().setPosition({4, 0, 0});
    play(right.addComponent<AudioSource>());

    AudioSource& loop = flat("Loop");
    loop.clip = clip;
    loop.loop = true;
    loop.play();
    runFor(engine, 0.3);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
    runFor(engine, 0.08);

    loop.play();
    loop.playOneShot(clip);
    runFor(engine, 0.05);
    EXPECT_EQ(audio.activeSounds(), 2);
}

struct Segment {
    double start = 0, seconds = 0, rmsLeft = 0, rmsRight = 0;
    double rms() const { return std::sqrt((rmsLeft * rmsLeft + rmsRight * rmsRight) / 2); }
};

// The sounding stretches of a 16-bit stereo wave file, split at silences of
// 30 ms or more.
std::vector<Segment> readSegments(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        error = "no wave file at " + path;
        return {};
    }
    unsigned channels = 0, bits = 0, rate = 0;
    std::size_t data = 0, dataBytes = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::size_t size = u32(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = at + 8;
            dataBytes = bytes.size() - data; // the size field may not be final
            break;
        }
        at += 8 + size;
    }
    if (channels != 2 || bits != 16 || rate == 0 || data == 0) {
        error = "unexpected wave format: " + std::to_string(channels) + " channels, " +
                std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz";
        return {};
    }
    std::size_t frames = dataBytes / 4;
    auto sample = [&](std::size_t f, int ch) {
        return static_cast<std::int16_t>(u16(data + f * 4 + ch * 2)) / 32768.0;
    };
    std::vector<Segment> out;
    const std::size_t gap = rate * 30 / 1000;
    bool inSound = false;
    std::size_t begin = 0, lastLoud = 0;
    double sumL = 0, sumR = 0, loudL = 0, loudR = 0; // sums, and sums up to the last loud frame
    auto close = [&] {
        double n = static_cast<double>(lastLoud + 1 - begin);
        out.push_back({begin / double(rate), n / rate, std::sqrt(loudL / n), std::sqrt(loudR / n)});
        inSound = false;
    };
    for (std::size_t f = 0; f < frames; ++f) {
        double l = sample(f, 0), r = sample(f, 1);
        bool loud = std::max(std::fabs(l), std::fabs(r)) > 0.02;
        if (loud && !inSound) {
            inSound = true;
            begin = f;
            sumL = sumR = 0;
        }
        if (!inSound) continue;
        sumL += l * l;
        sumR += r * r;
        if (loud) {
            lastLoud = f;
            loudL = sumL;
            loudR = sumR;
        } else if (f - lastLoud >= gap) {
            close();
        }
    }
    if (inSound) close();
    return out;
}

TEST(AudioDevice, OpenAlPlaysWithTheEffectsVolumeAndPositionsAndReportsItsState) {
    if (std::getenv(kChildVar)) return playScenario();

    namespace fs = std::filesystem;
    const char* tmp = std::getenv("BK_TEST_TMP");
    fs::path base = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / "audio-wave-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a directory in " << base;
    fs::path dir = pattern;
    fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf", log = dir / "child.log";
    std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n"
                           "frequency=44100\n[wave]\nfile="
                        << wav.string() << "\n";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "BK_AUDIO=", 9) != 0 && std::strncmp(*e, "ALSOFT_", 7) != 0)
            env.emplace_back(*e);
    env.push_back("ALSOFT_CONF=" + conf.string());
    env.push_back(std::string(kChildVar) + "=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter =
        "--gtest_filter=AudioDevice.OpenAlPlaysWithTheEffectsVolumeAndPositionsAndReportsItsState";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &io, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&io);
    ASSERT_EQ(spawned, 0) << std::strerror(spawned);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream logIn(log);
    std::string childLog((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the playing run failed:\n"
                                                               << childLog;

    std::string error;
    std::vector<Segment> seg = readSegments(wav.string(), error);
    ASSERT_TRUE(error.empty()) << error;
    std::string found;
    for (const Segment& s : seg)
        found += " [" + std::to_string(s.start) + " s: " + std::to_string(s.seconds) + " s, L " +
                 std::to_string(s.rmsLeft) + " R " + std::to_string(s.rmsRight) + "]";
    ASSERT_EQ(seg.size(), 6u) << found;
    SCOPED_TRACE(found);
    for (int i = 0; i < 4; ++i) // the device plays the clip at its own rate, whole
        EXPECT_NEAR(seg[i].seconds, kToneSeconds, 0.01) << "sound " << i + 1;
    EXPECT_NEAR(seg[1].rms() / seg[0].rms(), 0.25, 0.02); // the effects volume scales it
    EXPECT_NEAR(seg[2].rms() / seg[0].rms(), 1.0, 0.05);  // the music ignores it
    EXPECT_NEAR(seg[0].rmsLeft / seg[0].rmsRight, 1.0, 0.05);
    EXPECT_GT(seg[3].rmsRight, 2 * seg[3].rmsLeft); // heard on the right
    EXPECT_GE(seg[4].seconds, 2.1 * kToneSeconds);  // looped until stopped
    EXPECT_LT(seg[4].seconds, 1.5);
    fs::remove_all(dir);
}

} // namespace
} // namespace bk
