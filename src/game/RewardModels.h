#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace bk {

class Texture;

// One prize of the daily wheel, as the claim screen shows it.
class RewardModels {
public:
    enum class RewardType : int { diamond = 0, character = 1, gold = 2 };

    std::string rewardName;
    std::shared_ptr<const Texture> rewardImg;
    // Every prize the wheel gives is a diamond prize: it pays coins.
    RewardType rewardObtained = RewardType::diamond;
    std::int32_t quantity = 0;
};

} // namespace bk
