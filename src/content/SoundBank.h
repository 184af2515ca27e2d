#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bk {

// Every sound of the game, synthesised once at start-up (no sound files):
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
    std::vector<std::string> names() const;

private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
};

} // namespace bk
