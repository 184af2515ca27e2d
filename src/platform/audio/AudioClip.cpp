/*
 * Builds clips from float or 16-bit samples; both ways end in the first constructor, so the rate
 * check covers them both.
 */
#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace bk {

namespace {
int checkedRate(const std::string& name, int sampleRate) {
    if (sampleRate <= 0)
        throw std::invalid_argument("audio clip '" + name + "': sample rate " +
                                    std::to_string(sampleRate) + " is not positive");
    return sampleRate;
}

std::vector<float> fromPcm16(const std::vector<std::int16_t>& pcm) {
    std::vector<float> out(pcm.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return out;
}
} // namespace

// The check reads name_, not the moved-from parameter, which relies on name_ being declared before
// sampleRate_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)),
      sampleRate_(checkedRate(name_, sampleRate)) {}

AudioClip::AudioClip(std::string name, const std::vector<std::int16_t>& samples, int sampleRate)
    : AudioClip(std::move(name), fromPcm16(samples), sampleRate) {}

} // namespace bk
