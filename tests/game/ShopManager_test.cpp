/*
 * Plays the shop through its buttons and compares what stands on show, which card is marked and
 * what the coins come to. The saved choice and money are written before start(), because the
 * shop's first display is built from them. After that, clicks and purchases are checked both on
 * the screen and in SaveManager.
 */
#include "game/ShopManager.h"

#include <gtest/gtest.h>

#include "game/ChoosenWep.h"
#include "game/SaveManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/ShopFixture.h"

namespace bk::test {
namespace {

class ShopManagerTest : public ::testing::Test {};

// With three fighters the index goes 2, 0, 2, 1: next wraps past the end and previous wraps past
// the start. The mark stays at 2, as browsing chooses nothing.
TEST_F(ShopManagerTest, NextAndPreviousWrapAroundAndLeaveTheMarksAlone) {
    ShopFixture f({0, 100, 200});
    SaveManager::GetInstance(f.engine)->SetSelectedCharacter(2);
    f.start();
    EXPECT_EQ(f.shown(), "f2 b0 b1 b2 m2") << "the chosen fighter stands; every card waits";
    f.shop->nextButton->click();
    EXPECT_EQ(f.shown(), "f0 b0 m2");
    f.shop->prevButton->click();
    EXPECT_EQ(f.shown(), "f2 b2 m2");
    f.shop->prevButton->click();
    EXPECT_EQ(f.shown(), "f1 b1 m2");
}

// Opening shows the saved fighter 2 but does not move the browsing position, which the earlier
// click left at 0. The next click therefore leads to 1, not to 0.
TEST_F(ShopManagerTest, OpeningTheShopShowsTheChosenFighterAndBrowsingGoesOnFromTheLastShown) {
    ShopFixture f({0, 100, 200});
    SaveManager::GetInstance(f.engine)->SetSelectedCharacter(2);
    f.start();
    f.shop->nextButton->click(); // 0
    f.shop->SetOnShopState(true);
    EXPECT_EQ(f.shown(), "f2 b2 m2");
    f.shop->nextButton->click();
    EXPECT_EQ(f.shown(), "f1 b1 m2");
}

TEST_F(ShopManagerTest, PickingAFighterMovesTheMarkAndSavesTheChoice) {
    ShopFixture f({0, 0, 0});
    f.start();
    EXPECT_EQ(f.shown(), "f0 b0 b1 b2 m0");
    f.buttons[1]->getComponent<Button>()->click();
    EXPECT_EQ(SaveManager::GetInstance(f.engine)->GetSelectedCharacter(), 1);
    EXPECT_EQ(f.shown(), "f0 b0 b1 b2 m1");
    EXPECT_FALSE(f.picks[1]->enabled()) << "its work is done until the card comes back";
    EXPECT_EQ(f.picks[1]->txtName->text, "FIGHTER 1");
}

// A price equal to the purse is enough: 5000 less 5000 leaves 0. With 4999 the purchase is refused
// and nothing is taken.
TEST_F(ShopManagerTest, CoinsAreSpentOnlyWhenTheySuffice) {
    struct Case {
        int money, price;
        bool enough;
        int after;
    };
    for (Case c : {Case{5000, 5000, true, 0}, Case{4999, 5000, false, 4999},
                   Case{10000, 0, true, 10000}, Case{0, 1, false, 0}, Case{1, 0, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.money) + " coins, price " + std::to_string(c.price));
        ShopFixture f({0});
        SaveManager::GetInstance(f.engine)->SetOwnedMoney(c.money);
        f.start();
        EXPECT_EQ(f.gold->text, std::to_string(c.money));
        // CheckGold takes no coins; it raises the notice when they fall short. BuySomething is
        // what lowers the saved sum and the text.
        EXPECT_EQ(f.shop->CheckGold(c.price), c.enough);
        EXPECT_EQ(f.notice->shown(), !c.enough);
        EXPECT_EQ(f.shop->BuySomething(c.price), c.enough);
        EXPECT_EQ(SaveManager::GetInstance(f.engine)->GetOwnedMoney(), c.after);
        EXPECT_EQ(f.gold->text, std::to_string(c.after));
    }
}

} // namespace
} // namespace bk::test
