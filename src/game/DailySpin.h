#pragma once
#include <memory>
#include <vector>

#include "game/RewardModels.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class CanvasGroup;
class Image;
class ItemLock;
class SaveManager;
class SceneObject;
class ShopManager;
class Text;
class Texture;

// The menu's lucky wheel: a spin draws the prize, pays it at once (so
// leaving mid-spin loses nothing), turns the wheel and then shows the prize
// on the claim screen.
class DailySpin : public Component {
public:
    static constexpr int kSlots = 8;
    // A roll's slot and coins.
    struct Prize {
        int slot;
        int coins;
    };
    // The prize table: rolls 0 to 99.
    static Prize prizeForRoll(int roll);
    // The coins of a slot, for the wheel's labels.
    static int coinsInSlot(int slot);

    Handle<SceneObject> thingToSpin;

private:
    int maxChance = 100;

public:
    // The wheel's angle about z (degrees) that brings each slot under the pointer.
    std::vector<float> rewardListPos;
    Handle<SceneObject> arrowReward; // scene data only

private:
    int posReward = 0;
    std::unique_ptr<RewardModels> rewardModels;

public:
    // Prize pictures; index 1 is the coin shown for every prize.
    std::vector<std::shared_ptr<const Texture>> spiriteList;

private:
    Handle<SaveManager> saveSystem;

public:
    // Fighter locks for fighter prizes, which the table never gives.
    std::vector<Handle<ItemLock>> kingList;
    Handle<CanvasGroup> rewardClaimUI;
    Handle<Text> txtQuantity;
    Handle<Image> imgReward;

private:
    Handle<ShopManager> mainMenuManager;

public:
    void onStart() override;
    // Draws, pays, turns the wheel; the claim screen comes when it stops.
    void StartSpin();
    void OpenRewardClaimCanvas(bool show);

    const RewardModels* lastPrize() const { return rewardModels.get(); }
    int lastSlot() const { return posReward; }

private:
    void pay(const RewardModels& prize);
    void spinEnded();
};

} // namespace bk
