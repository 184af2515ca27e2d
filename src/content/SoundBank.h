#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bk {

class Synth;

// Every sound of the game, synthesised (no sound files), each the first time
// it is asked for: a headless match never plays the music, which took most of
// a lab run's start-up to make.
//   punch_1, punch_2, kick_1, kick_2   whooshes of a swing
//   impact_1 … impact_4                flesh hits
//   knockout                           the bell when a fighter goes down
//   jump_1, jump_2, click, equip, drop
//   gunshot, clink_1, clink_2 (a shell landing), cut_1, cut_2 (a limb cut)
//   music                              a loop of eight bars that joins seamlessly
class SoundBank {
public:
    static constexpr int kSampleRate = 44100;

    // The same seed gives the same samples.
    explicit SoundBank(std::uint64_t seed = 0xB4A3u);
    // The game's bank, made on first use.
    static const SoundBank& standard();

    // Throws std::out_of_range naming the clip when there is none of that name.
    std::shared_ptr<const AudioClip> clip(std::string_view name) const;
    bool has(std::string_view name) const;
    // The variants of a sound in order ("impact": impact_1, impact_2, …), or
    // the one clip named group; empty when there is neither.
    std::vector<std::shared_ptr<const AudioClip>> variants(std::string_view group) const;
    // Whether variants(group) has any, without making them.
    bool hasVariants(std::string_view group) const;
    // Makes every clip now: the window game does at start-up, so that the
    // first gun dropped into a fight (15 ms of sounds) does not stall a frame.
    void makeAll() const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        const char* name;
        std::function<std::vector<float>(Synth&)> make;
        mutable std::shared_ptr<const AudioClip> clip; // made on first use
    };
    const Entry* find(std::string_view name) const;
    std::vector<const Entry*> variantEntries(std::string_view group) const;
    std::shared_ptr<const AudioClip> made(const Entry& e) const;

    std::uint64_t seed_;
    std::vector<Entry> entries_;
    mutable std::mutex making_;
};

} // namespace bk
