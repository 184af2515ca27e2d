#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bk {

// A mono sound held in memory as float samples in [-1, 1]. Immutable once made,
// so the device can keep one upload of it for every source that plays it;
// share it as std::shared_ptr<const AudioClip>.
class AudioClip {
public:
    // Throws std::invalid_argument for a sample rate that is not positive.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // 16-bit samples, scaled to [-1, 1).
    AudioClip(std::string name, const std::vector<std::int16_t>& samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t sampleCount() const { return samples_.size(); }
    int sampleRate() const { return sampleRate_; }
    // In seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const {
        return static_cast<double>(samples_.size()) / static_cast<double>(sampleRate_);
    }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

} // namespace bk
