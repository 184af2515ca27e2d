/*
 * Takes the shop's locks through opening, buying and reopening, using ShopFixture. An index means
 * the same fighter in the prices, locks, buttons and picks. Ownership shows in two places that
 * must agree: the lock is hidden and the fighter's button is enabled.
 */
#include "game/ItemLock.h"

#include <gtest/gtest.h>

#include "game/ChoosenWep.h"
#include "game/SaveManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace bk::test {
namespace {

class ItemLockTest : public ::testing::Test {};

bool pickable(ShopFixture& f, int i) {
    return f.buttons[std::size_t(i)]->getComponent<Button>()->enabled();
}
bool locked(ShopFixture& f, int i) {
    return f.locks[std::size_t(i)]->object().activeSelf();
}

TEST_F(ItemLockTest, OnAFreshInstallOnlyTheFirstFighterIsOwnedAndTheOthersShowTheirPrice) {
    // The first fighter has a price too, yet it is owned from the start, so being free is not what
    // unlocks it.
    ShopFixture f({10000, 5000, 15000});
    f.start();
    EXPECT_FALSE(locked(f, 0));
    EXPECT_TRUE(pickable(f, 0));
    // The fallback of 0 makes a missing key fail: ownership must really have been written.
    EXPECT_EQ(KeyValueStore::shared(f.engine).getInt("LOCK0", 0), 1);
    for (int i : {1, 2}) {
        EXPECT_TRUE(locked(f, i));
        EXPECT_FALSE(pickable(f, i)) << "a locked fighter cannot be picked";
    }
    EXPECT_EQ(f.locks[1]->txtCost->text, "5000");
    EXPECT_EQ(f.locks[0]->choosenWep.get(), f.picks[0]) << "found on the parent";
}

TEST_F(ItemLockTest, TheExactPriceBuysTheFighterAndOneCoinShortShowsTheNotice) {
    struct Case {
        int money;
        bool bought;
    };
    // The price itself is enough: 5000 - 5000 leaves 0. With 4999 nothing is taken.
    for (Case c : {Case{5000, true}, Case{4999, false}}) {
        SCOPED_TRACE(c.money);
        ShopFixture f({0, 5000});
        SaveManager::GetInstance(f.engine)->SetOwnedMoney(c.money);
        f.start();
        // This is the lock's own button, which buys. The one pickable() looks at chooses the
        // fighter.
        f.locks[1]->object().getComponent<Button>()->click();
        EXPECT_EQ(SaveManager::GetInstance(f.engine)->GetOwnedMoney(), c.bought ? 0 : c.money);
        EXPECT_EQ(f.locks[1]->GetIsUnlocked(), c.bought);
        EXPECT_EQ(locked(f, 1), !c.bought);
        EXPECT_EQ(pickable(f, 1), c.bought);
        EXPECT_EQ(f.notice->shown(), !c.bought);
        EXPECT_EQ(SaveManager::GetInstance(f.engine)->GetSelectedCharacter(), 0)
            << "buying is not choosing";
    }
}

TEST_F(ItemLockTest, APurchaseLastsIntoTheNextRun) {
    TempDir saves;
    {
        // The inner scope closes the first shop before the second opens the same folder, so the
        // second depends on what was saved there.
        ShopFixture f({0, 5000}, saves.path());
        f.start();
        f.locks[1]->UnlockWeapon();
    }
    ShopFixture again({0, 5000}, saves.path());
    again.start();
    EXPECT_FALSE(locked(again, 1));
    EXPECT_TRUE(pickable(again, 1));
    // The starting 10000 less the price of 5000, paid once.
    EXPECT_EQ(SaveManager::GetInstance(again.engine)->GetOwnedMoney(), 5000);
}

} // namespace
} // namespace bk::test
