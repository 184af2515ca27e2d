/*
 * Draws a prize from a weighted table, pays it, and only then plays the wheel as a chain of three
 * tweens that ends by opening the claim screen. The prize record filled at the start of a spin is
 * what the payment and the claim screen both read, so the animation decides nothing.
 */
#include "game/DailySpin.h"

#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/scene/Engine.h"
#include "platform/services/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {
// Rolls below `upTo` (and at or above the row before) win the slot's coins.
struct Row {
    int upTo;
    int slot;
    int coins;
};
// The bounds must rise, as the first row above the roll wins. A row's chance is the step from the
// bound before it: slot 3 wins on roll 6 alone, slot 2 on rolls 7 to 40, which is 34 in 100.
constexpr Row kTable[] = {{6, 6, 10000}, {7, 3, 100000}, {41, 2, 500},  {51, 5, 6000},
                          {71, 7, 1000}, {81, 4, 4500},  {91, 1, 3000}, {100, 0, 2500}};
} // namespace

DailySpin::Prize DailySpin::prizeForRoll(int roll) {
    for (const Row& r : kTable)
        if (roll < r.upTo) return {r.slot, r.coins};
    // A roll of 100 or more falls to the last row.
    return {kTable[std::size(kTable) - 1].slot, kTable[std::size(kTable) - 1].coins};
}

int DailySpin::coinsInSlot(int slot) {
    for (const Row& r : kTable)
        if (r.slot == slot) return r.coins;
    return 0;
}

void DailySpin::onStart() {
    rewardModels = std::make_unique<RewardModels>();
    if (!saveSystem) saveSystem = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    if (!mainMenuManager) mainMenuManager = Handle<ShopManager>(ShopManager::GetInstance(engine()));
}

void DailySpin::pay(const RewardModels& prize) {
    if (prize.rewardObtained != RewardModels::RewardType::diamond) return;
    SaveManager* save = saveSystem.get();
    if (!save) save = SaveManager::GetInstance(engine());
    if (save) save->SetOwnedMoney(save->GetOwnedMoney() + prize.quantity);
}

void DailySpin::StartSpin() {
    // Covers a spin asked for before the start step has made the record.
    if (!rewardModels) rewardModels = std::make_unique<RewardModels>();
    Prize p = prizeForRoll(engine().random.range(0, maxChance - 1));
    posReward = p.slot;
    RewardModels& prize = *rewardModels;
    prize.rewardName = "MONEY";
    prize.rewardImg = spiriteList.size() > 1 ? spiriteList[1] : nullptr;
    prize.rewardObtained = RewardModels::RewardType::diamond;
    prize.quantity = p.coins;
    // Paid before the wheel moves: leaving the menu mid-spin loses nothing.
    pay(prize);

    SceneObject* wheel = thingToSpin.get();
    // With no wheel to turn, the claim screen opens at once.
    if (!wheel) {
        spinEnded();
        return;
    }
    float stopAt =
        std::size_t(posReward) < rewardListPos.size() ? rewardListPos[std::size_t(posReward)] : 0;
    // Round one way, round back, then onto the slot won; each tween starts
    // when the one before it completes.
    Handle<DailySpin> self(this);
    // The tweens finish frames later, so they hold handles: if the wheel is gone by then the chain
    // simply stops, with the coins already paid.
    Handle<SceneObject> node(wheel);
    // The steps are written last to first because each one captures the step that follows it.
    auto settle = [self, node, stopAt] {
        if (!node) return;
        Tween::rotateTo(*node, {0, 0, stopAt}, 1.0f).onComplete([self] {
            if (DailySpin* d = self.get()) d->spinEnded();
        });
    };
    auto back = [node, settle] {
        if (node) Tween::rotateBy(*node, {0, 0, 360}, 1.5f, Ease::Linear).onComplete(settle);
    };
    Tween::rotateBy(*wheel, {0, 0, -360}, 1.5f, Ease::Linear).onComplete(back);
}

void DailySpin::spinEnded() {
    const RewardModels& prize = *rewardModels;
    if (Text* t = txtQuantity.get()) t->text = std::to_string(prize.quantity);
    if (Image* i = imgReward.get()) i->texture = prize.rewardImg;
    if (ShopManager* shop = mainMenuManager.get()) shop->UpdareGold();
    OpenRewardClaimCanvas(true);
}

void DailySpin::OpenRewardClaimCanvas(bool show) {
    if (CanvasGroup* g = rewardClaimUI.get()) g->show(show);
}

} // namespace bk
