/*
 * Plays sounds through OpenAL when a device opens and otherwise keeps time for them, so callers
 * see sounds start and end either way. A play call puts a sound in one list, with a device source
 * if it could get one; the frame update refreshes settings, advances the timed sounds and drops
 * the finished ones. A lost device turns its sounds into timed ones in mid-play. Failure to open
 * and the lines already logged are remembered for the whole process, while sounds, sources and
 * buffers belong to one system.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace bk {

namespace {

// Frame times are floats and never sum exactly to a clip's length; this is
// under half a sample at 44.1 kHz.
constexpr double kTimeSlack = 1e-5;

// OpenAL's space is right-handed; ours is left-handed with +z forward.
void toAl(const Vec3& v, ALfloat out[3]) {
    // Negating one axis swaps the handedness: (1, 2, 3) becomes (1, 2, -3), and our forward +z
    // becomes OpenAL's default forward -z.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Once per process, as the sound device is the process's: a second engine
// (tests make many, the lab plays matches on threads) neither retries a
// missing device nor repeats the line that says so. Held while it is read or
// changed; open() holds it across the silence it may fall into.
struct ProcessState {
    // Recursive because open() calls goSilent() while holding it, and goSilent() locks it again.
    std::recursive_mutex lock;
    bool deviceTried = false;
    std::string noDevice; // why the default device could not be opened
    bool silentReported = false;
    bool unknownEnvReported = false;
};
ProcessState& processState() {
    static ProcessState s;
    return s;
}

// OpenAL and the sound libraries under it write their complaints to stderr
// while a device opens; they are caught here so that a person sees one line.
// Returns the last error the library wrote, without its prefixes.
std::string openCapturingErrors(ALCdevice*& device) {
    // Flushed before the swap so that text already waiting goes to the real stderr and not into
    // the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // If the temporary file or the duplicate cannot be had, saved stays -1 and the device is
    // opened without capturing anything.
    int saved = capture ? dup(STDERR_FILENO) : -1;
    if (saved >= 0) dup2(fileno(capture), STDERR_FILENO);
    device = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0) {
        // The descriptor is put back before the captured text is read, so later messages reach the
        // real stderr again.
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    std::string text, line, last;
    if (capture) {
        std::rewind(capture);
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, capture)) text.append(buf, n);
        std::fclose(capture);
    }
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        line = text.substr(at, end - at);
        at = end + 1;
        std::size_t ee = line.find("(EE) ");
        if (ee == std::string::npos) continue;
        last = line.substr(ee + 5);
        // Drop the reporting function's name ("ALCplaybackAlsa_open: ").
        std::size_t colon = last.find(": ");
        // Only a colon that comes before the first space counts as ending a function name.
        // "Foo_open: no such device" becomes "no such device", while "could not open: busy" is
        // kept whole.
        if (colon != std::string::npos && last.find(' ') > colon) last = last.substr(colon + 2);
    }
    return last;
}

} // namespace

struct AudioSystem::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    // One sound in play. A source of 0 selects the timed path throughout, so moving a sound off
    // the device takes no more than clearing it and setting position.
    struct Sound {
        Handle<AudioSource> owner; // its raw() stays comparable once the owner is gone
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1.0f;
        ALuint source = 0;   // 0: timed here, not by the device
        double position = 0; // seconds played, for timed sounds
        std::uint64_t startFrame = 0;
    };
    // The clip is held weakly so that the upload does not keep it alive, and so that a dead clip
    // can be told from a new one at the same address.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    Engine& engine;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool detectsDisconnect = false;
    std::string silentReason;
    float listenerVolume = 1.0f;
    std::vector<Sound> sounds;
    // Sources that were generated and are now idle; they are reused before new ones are asked for
    // and deleted only when the device closes.
    std::vector<ALuint> freeSources;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    bool warnedNoSource = false;

    bool onDevice() const { return context != nullptr; }

    // OpenAL calls act on the current context, which is shared by the process, and another
    // engine's system may have changed it. Entry points that touch sources therefore bind first;
    // without a context this does nothing.
    void bind() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // The reason is kept for this system every time, but the log line is written once per process.
    void goSilent(std::string why) {
        silentReason = std::move(why);
        ProcessState& ps = processState();
        std::lock_guard<std::recursive_mutex> hold(ps.lock);
        if (!ps.silentReported) {
            ps.silentReported = true;
            logLine("audio: " + silentReason + "; sounds play silently");
        }
    }

    // Leaves either a working context or a silentReason, never half of a device. Asking for silent
    // output returns before any shared state is touched and logs nothing.
    void open(Output output) {
        if (output == Output::Silent) {
            silentReason = "silent output asked for";
            return;
        }
        ProcessState& ps = processState();
        std::lock_guard<std::recursive_mutex> hold(ps.lock);
        if (const char* env = std::getenv("BK_AUDIO"); env && *env) {
            if (std::string_view(env) == "silent") return goSilent("BK_AUDIO=silent");
            if (!ps.unknownEnvReported) {
                ps.unknownEnvReported = true;
                logWarning(std::string("audio: BK_AUDIO='") + env +
                           "' is not known (only 'silent' is); opening the sound device");
            }
        }
        // Only a failed attempt is final. After a success noDevice is empty, so a second engine
        // goes on and opens the device for itself.
        if (ps.deviceTried && !ps.noDevice.empty()) return goSilent(ps.noDevice);
        ps.deviceTried = true;
        std::string error = openCapturingErrors(device);
        if (!device) {
            ps.noDevice = "no sound device could be opened (" +
                          (error.empty() ? std::string("none found") : error) + ")";
            return goSilent(ps.noDevice);
        }
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            // The name and the error code are read while the device is still open; both are needed
            // for the message and cannot be asked for after the close below.
            const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
            ps.noDevice = std::string("the sound device '") + (name ? name : "?") +
                          "' gave no context (ALC error " + std::to_string(alcGetError(device)) +
                          ")";
            if (context) alcDestroyContext(context);
            context = nullptr;
            alcCloseDevice(device);
            device = nullptr;
            return goSilent(ps.noDevice);
        }
        // Without this extension ALC_CONNECTED cannot be queried, so a loss of the device is then
        // not looked for.
        detectsDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alListenerf(AL_GAIN, 1.0f); // the effects volume is applied per source
    }

    void releaseSource(ALuint src) {
        alSourceStop(src);
        // Detaching the buffer matters: OpenAL refuses to delete a buffer that a source still
        // holds.
        alSourcei(src, AL_BUFFER, 0);
        freeSources.push_back(src);
    }

    // Ends, in order, the sounds for which done(sound) answers true, giving
    // their device sources back; done is asked once of each sound.
    template <class Done> void removeSounds(Done done) {
        for (std::size_t i = 0; i < sounds.size();) {
            if (done(sounds[i])) {
                if (sounds[i].source) releaseSource(sounds[i].source);
                // After an erase the next sound has moved into slot i, so i stays where it is.
                sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    // Teardown runs from user to used: sources let go of their buffers and are deleted, then the
    // buffers, the context and the device. Clearing each sound's source leaves it in the list as a
    // timed sound. A second call returns at once.
    void closeDevice() {
        if (!context) return;
        bind();
        for (Sound& s : sounds)
            if (s.source) {
                releaseSource(s.source);
                s.source = 0;
            }
        if (!freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
        freeSources.clear();
        for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
        buffers.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }

    // The device's copy of a clip, uploaded on first use.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            // The address alone is no proof, as a new clip may be allocated where a freed one
            // stood. An expired entry locks to null and so fails the comparison.
            if (it->second.clip.lock() == clip) return it->second.id;
            alDeleteBuffers(1, &it->second.id); // an earlier clip at the same address
            buffers.erase(it);
        }
        std::vector<std::int16_t> pcm(clip->sampleCount());
        const auto& in = clip->samples();
        for (std::size_t i = 0; i < pcm.size(); ++i) {
            // A NaN is the one value unequal to itself and becomes silence; clamp would let it
            // through. The rest is clamped and scaled, so 1 gives 32767, 0.5 gives 16384 and -3
            // gives -32767.
            float v = in[i] == in[i] ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
            pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        }
        // Clears an error left by an earlier call, which would otherwise be taken for a failure to
        // make this buffer.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // Returns 0 when the device has no more sources to give; the caller then falls back to timing.
    ALuint takeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        return alGetError() == AL_NO_ERROR ? s : 0;
    }

    // Needs a living owner and a device source. It runs before the first play and again at each
    // update, which is how changes of volume, loop or position reach a sound already playing.
    void applySettings(const Sound& s) {
        const AudioSource& o = *s.owner;
        alSourcef(s.source, AL_GAIN, o.effectiveVolume() * s.volumeScale);
        alSourcei(s.source, AL_LOOPING, !s.oneShot && o.loop ? AL_TRUE : AL_FALSE);
        ALfloat p[3] = {0, 0, 0};
        if (o.spatial) toAl(o.transform().position(), p);
        // A sound that is not spatial is placed at the origin relative to the listener, so it
        // stays at the ear wherever the listener moves.
        alSourcei(s.source, AL_SOURCE_RELATIVE, o.spatial ? AL_FALSE : AL_TRUE);
        alSourcefv(s.source, AL_POSITION, p);
        // The reference is kept above zero and the maximum no lower than the reference. With a
        // reference of 5 and a rolloff of 1, a source 20 m away plays at 5 / 20, a quarter of its
        // gain.
        float ref = std::max(0.01f, o.minDistance);
        alSourcef(s.source, AL_REFERENCE_DISTANCE, ref);
        alSourcef(s.source, AL_MAX_DISTANCE, std::max(ref, o.maxDistance));
    }

    // Starts s on the device; false leaves it to be timed here.
    bool startOnDevice(Sound& s) {
        ALuint buffer = bufferFor(s.clip);
        // No source is taken when the upload failed, so none has to be handed back.
        ALuint src = buffer ? takeSource() : 0;
        if (!src) {
            if (!warnedNoSource) {
                warnedNoSource = true;
                logWarning("audio: the sound device has no source or memory left for '" +
                           s.clip->name() + "'; such sounds are timed but not heard");
            }
            return false;
        }
        s.source = src;
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
        // Set before playing so that the sound does not begin with the gain or place left by the
        // source's last user.
        applySettings(s);
        alSourcePlay(src);
        return true;
    }

    bool playing(const Sound& s) const {
        if (s.source) {
            ALint state = AL_STOPPED;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            return state == AL_PLAYING || state == AL_PAUSED;
        }
        // A timed sound ends by its clip's length; the slack lets a position of 0.999995 s end a 1
        // s clip in this frame instead of the next. The length test keeps an empty looping clip
        // from counting as playing for ever.
        double len = s.clip->lengthSeconds();
        bool loops = !s.oneShot && s.owner && s.owner->loop;
        return len > 0 && (loops || s.position + kTimeSlack < len);
    }

    void updateListener() {
        Transform* ear = nullptr;
        for (AudioListener* l : engine.findComponents<AudioListener>())
            if (l->enabled()) {
                ear = &l->transform();
                break;
            }
        if (!ear)
            if (Camera* cam = Camera::main(engine)) ear = &cam->transform();
        // With neither a listener nor a camera, the ear is at the origin with OpenAL's default
        // facing.
        ALfloat pos[3] = {0, 0, 0};
        ALfloat orient[6] = {0, 0, -1, 0, 1, 0};
        if (ear) {
            toAl(ear->position(), pos);
            toAl(ear->forward(), orient);
            toAl(ear->up(), orient + 3);
        }
        alListenerfv(AL_POSITION, pos);
        alListenerfv(AL_ORIENTATION, orient);
    }

    // A device that went away (unplugged, server stopped): its sounds go on
    // being timed from where they were.
    void checkConnected() {
        if (!detectsDisconnect) return;
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (connected) return;
        for (Sound& s : sounds)
            if (s.source) {
                ALfloat at = 0;
                // The offsets must be read before closeDevice, which releases the sources.
                alGetSourcef(s.source, AL_SEC_OFFSET, &at);
                s.position = at;
                // Marks the sound as started in this frame, so the update now running does not add
                // the frame's time on top of the offset just read.
                s.startFrame = engine.time.frameCount();
            }
        closeDevice();
        std::lock_guard<std::recursive_mutex> hold(processState().lock);
        processState().silentReported = false; // a new reason deserves its line
        goSilent("the sound device was disconnected");
    }

    void update() {
        if (onDevice()) {
            bind();
            checkConnected();
        }
        // Asked again because checkConnected may just have closed the device.
        if (onDevice()) updateListener();
        // Unscaled time, so timed sounds keep real time as device sounds do, even when the game is
        // slowed or paused.
        double dt = engine.time.unscaledDeltaTime();
        std::uint64_t frame = engine.time.frameCount();
        removeSounds([&](Sound& s) {
            if (!s.owner) return true; // freed without its hooks: nothing left to place it
            if (s.source) {
                applySettings(s);
            } else if (s.startFrame != frame) { // a sound started this frame starts now
                s.position += dt;
                double len = s.clip->lengthSeconds();
                // Takes off as many whole lengths as have passed, not just one: a 2 s clip at 4.5
                // s loses 4 s and goes on from 0.5 s, so a long frame cannot leave it past its
                // end.
                if (!s.oneShot && s.owner->loop && len > 0 && s.position + kTimeSlack >= len)
                    s.position -= len * std::floor((s.position + kTimeSlack) / len);
            }
            return !playing(s);
        });
        // Clips nobody holds any more give their device memory back.
        for (auto it = buffers.begin(); it != buffers.end();)
            if (it->second.clip.expired()) {
                // No source can still be using this buffer, since each sound in the list holds its
                // clip. Running after the removals also lets a clip last held by a finished sound
                // go in the same update.
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
    }
};

AudioSystem::AudioSystem(Engine& engine, Output output) : impl_(std::make_unique<Impl>(engine)) {
    impl_->open(output);
}

AudioSystem::~AudioSystem() {
    impl_->sounds.clear();
    impl_->closeDevice();
}

// Adds the system on first request; later calls for the same engine get the same one.
AudioSystem& AudioSystem::of(Engine& engine) {
    return engine.systemOrAdd<AudioSystem>(engine);
}

bool AudioSystem::silent() const {
    return !impl_->onDevice();
}

const std::string& AudioSystem::silentReason() const {
    return impl_->silentReason;
}

std::string AudioSystem::deviceName() const {
    if (!impl_->onDevice()) return "silent";
    const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void AudioSystem::setListenerVolume(float v) {
    // Only stored here. Sources read it through effectiveVolume, so sounds already playing take it
    // up at the next update.
    impl_->listenerVolume = clampVolume(v);
}

float AudioSystem::listenerVolume() const {
    return impl_->listenerVolume;
}

int AudioSystem::activeSounds() const {
    // Bound first because playing() asks the current context for the state of device sounds.
    impl_->bind();
    int n = 0;
    for (const auto& s : impl_->sounds)
        if (s.owner && impl_->playing(s)) ++n;
    return n;
}

void AudioSystem::audio() {
    impl_->update();
}

void AudioSystem::play(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                       float volumeScale) {
    Impl& m = *impl_;
    m.bind();
    if (!oneShot) // the main clip restarts; one-shots keep going
        m.removeSounds(
            [&](const Impl::Sound& s) { return s.owner.raw() == &source && !s.oneShot; });
    // Tested after the removal above, so playing an empty clip still ends the main clip that was
    // sounding.
    if (clip->sampleCount() == 0) return;
    Impl::Sound s;
    s.owner = Handle<AudioSource>(&source);
    s.clip = std::move(clip);
    s.oneShot = oneShot;
    s.volumeScale = volumeScale;
    s.startFrame = m.engine.time.frameCount();
    // The result can be ignored: on failure the source stays 0 and the sound joins the list as a
    // timed one.
    if (m.onDevice()) m.startOnDevice(s);
    m.sounds.push_back(std::move(s));
}

void AudioSystem::stop(const AudioSource& source) {
    Impl& m = *impl_;
    m.bind();
    // Compares raw addresses instead of going through the handle, so the match does not depend on
    // the owner still counting as alive; the source's destructor calls this too.
    m.removeSounds([&](const Impl::Sound& s) { return s.owner.raw() == &source; });
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    impl_->bind();
    for (const auto& s : impl_->sounds)
        if (s.owner.raw() == &source && impl_->playing(s)) return true;
    return false;
}

} // namespace bk
