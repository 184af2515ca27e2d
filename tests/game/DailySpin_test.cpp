/*
 * Checks the daily spin from the roll table up to the running menu. The table tests call static
 * functions of DailySpin and need no engine. The others build a SpinMenu, press the spin button
 * and read the outcome from the save and the widgets as frames pass. ScriptedAds ends its video
 * inside the call, so ticket and payment are settled by the time press() returns, and engine time
 * is needed for the wheel, the claim screen and the button's return. The clock is pinned so that
 * no hours pass to refill tickets.
 */
#include "game/DailySpin.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <memory>

#include "game/AdsShowManager.h"
#include "game/MainMenuManager.h"
#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/core/Clock.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdsService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Wheel.h"

namespace bk {
namespace {

// One step in seconds: 50 frames make a second, so a wait of 2.0 is about 100 frames.
constexpr float kFrame = 0.02f;

TEST(DailySpinTable, EachRollWinsItsSlotAndCoins) {
    struct Case {
        int roll, slot, coins;
    };
    // Both edges of each range are listed, so a bound that slips by one fails. Roll 6 stands alone
    // as the 100000 prize, with 5 still in slot 6 and 7 already in slot 2.
    for (Case c : {Case{0, 6, 10000}, Case{5, 6, 10000}, Case{6, 3, 100000}, Case{7, 2, 500},
                   Case{40, 2, 500}, Case{41, 5, 6000}, Case{50, 5, 6000}, Case{51, 7, 1000},
                   Case{70, 7, 1000}, Case{71, 4, 4500}, Case{80, 4, 4500}, Case{81, 1, 3000},
                   Case{90, 1, 3000}, Case{91, 0, 2500}, Case{99, 0, 2500}}) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        DailySpin::Prize p = DailySpin::prizeForRoll(c.roll);
        EXPECT_EQ(p.slot, c.slot);
        EXPECT_EQ(p.coins, c.coins);
        EXPECT_EQ(DailySpin::coinsInSlot(c.slot), c.coins);
    }
}

TEST(DailySpinTable, TheHundredRollsShareTheSlotsAsTheOddsSay) {
    // Comparing whole maps also catches a slot that should not be there. The odds add up to 100,
    // and slot 2 gets 34 because rolls 7 to 40 land on it.
    std::map<int, int> rolls;
    for (int r = 0; r < 100; ++r) ++rolls[DailySpin::prizeForRoll(r).slot];
    std::map<int, int> odds{{0, 9}, {1, 10}, {2, 34}, {3, 1}, {4, 10}, {5, 10}, {6, 6}, {7, 20}};
    EXPECT_EQ(rolls, odds);
}

// An advertising service whose rewarded video ends as the test says, at once.
class ScriptedAds : public AdsService {
public:
    bool available = true;
    VideoEnd end = VideoEnd::Finished;
    int shown = 0;
    bool rewardedVideoAvailable() const override { return available; }
    // Calls back before returning, so whatever the callback reads must be ready before the video
    // is asked for.
    void playRewardedVideo(std::function<void(VideoEnd)> ended) override {
        ++shown;
        ended(end);
    }
};

// The menu's spin: the manager with its wheel, spin button, tickets, notice
// and claim screen, and the advertising manager, in an engine of its own on a
// fresh in-memory store holding what `saved` writes before the menu opens.
struct SpinMenu {
    Engine engine;
    ScriptedAds* ads = nullptr;
    MainMenuManager* mm = nullptr;
    DailySpin* spin = nullptr;
    Wheel* wheel = nullptr;

    explicit SpinMenu(const std::function<void(KeyValueStore&)>& saved = {}) {
        // The store has to be in place before `saved` writes to it, and both come before the scene
        // is loaded, because the menu reads its tickets on opening.
        KeyValueStore& store = KeyValueStore::useInMemory(engine);
        if (saved) saved(store);
        // The engine takes ownership on install. The raw pointer is kept to script the next video
        // and to count the ones shown.
        ads = new ScriptedAds;
        AdsService::install(engine, std::unique_ptr<AdsService>(ads));
        // The builder holds `this`, so a SpinMenu must not be copied or moved once it is made.
        engine.registerScene(1, "Menu", [this](Scene& s) {
            SceneObject& o = s.createObject("MainMenuManager");
            mm = &o.addComponent<MainMenuManager>();
            spin = &o.addComponent<DailySpin>();
            mm->setDailySpin(spin);
            auto group = [&](const char* name) {
                CanvasGroup& g = o.createChild(name).addComponent<CanvasGroup>();
                g.show(false);
                return &g;
            };
            mm->failedCanvas = group("Failed");
            spin->rewardClaimUI = group("Claim");
            mm->txtOwnedTicket = &o.createChild("Tickets").addComponent<Text>();
            mm->dailySpin = &o.createChild("SpinButton").addComponent<Button>();
            wheel = &o.createChild("Wheel").addComponent<Wheel>();
            wheel->slots.resize(8);
            // The angles come from the wheel itself, entry i for slot i, which lets slotAtTop() be
            // compared with the slot the spin chose.
            for (std::size_t i = 0; i < 8; ++i) spin->rewardListPos.push_back(wheel->angleFor(i));
            spin->thingToSpin = &wheel->object();
            spin->txtQuantity = &o.createChild("Quantity").addComponent<Text>();
            spin->imgReward = &o.createChild("Picture").addComponent<Image>();
            // Entry 0 is empty and entry 1 is a one-pixel picture, the one a money prize is
            // expected to show.
            spin->spiriteList = {nullptr,
                                 std::make_shared<Texture>(1, 1, 4, std::vector<std::uint8_t>(4))};
            mm->adsShowManager = &s.createObject("Ads").addComponent<AdsShowManager>();
            s.createObject("ShopManager").addComponent<ShopManager>();
        });
        engine.registerScene(2, "Elsewhere", [](Scene&) {});
        engine.loadScene(1);
        // A frame runs here so that the menu has started before a test presses anything.
        engine.frame(kFrame);
    }

    void seconds(float s) { engine.run(s, kFrame); }
    void press() { mm->dailySpin->click(); }
    SaveManager& save() { return *SaveManager::GetInstance(engine); }
    bool claimShown() { return spin->rewardClaimUI->shown(); }
};

class DailySpinTest : public ::testing::Test {
protected:
    // With no saved last visit and a clock that stands still, no refill is due and a fresh menu
    // holds its full 8 tickets.
    void SetUp() override { Clock::setFixedNow(1766460000); }
    // The pinned time is static and would outlast this test, so the real clock is put back.
    void TearDown() override { Clock::setFixedNow(std::nullopt); }
};

TEST_F(DailySpinTest, AWatchedVideoSpendsATicketPaysAtOnceAndTheWheelStopsOnThePrize) {
    SpinMenu m;
    m.press();
    // ASSERT stops the test here if no video ran, before lastPrize() is dereferenced.
    ASSERT_EQ(m.ads->shown, 1);
    const RewardModels& prize = *m.spin->lastPrize();
    EXPECT_EQ(prize.rewardName, "MONEY");
    // The type is diamond although the name is MONEY, and the amount still goes to the owned money
    // checked below.
    EXPECT_EQ(prize.rewardObtained, RewardModels::RewardType::diamond);
    EXPECT_EQ(prize.rewardImg, m.spin->spiriteList[1]);
    // Paid and spent before the wheel has moved.
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 + prize.quantity);
    EXPECT_EQ(m.save().GetOwnedTicketSPin(), 7);
    EXPECT_EQ(m.mm->ownedDialySpin, 7);
    EXPECT_FALSE(m.mm->dailySpin->interactable);

    // The waits add up to 2.0, 4.2 and 5.2 seconds after the press: the wheel still turns at the
    // first, the claim screen is up at the second and the button is back at the third.
    m.seconds(2.0f);
    EXPECT_FALSE(m.claimShown()) << "the wheel is still turning";
    m.seconds(2.2f);
    ASSERT_TRUE(m.claimShown());
    EXPECT_EQ(m.wheel->slotAtTop(), std::size_t(m.spin->lastSlot()));
    EXPECT_EQ(DailySpin::coinsInSlot(m.spin->lastSlot()), prize.quantity);
    EXPECT_EQ(m.spin->txtQuantity->text, std::to_string(prize.quantity));
    EXPECT_EQ(m.spin->imgReward->texture, m.spin->spiriteList[1]);
    EXPECT_FALSE(m.mm->dailySpin->interactable) << "back a second after the wheel stops";
    m.seconds(1.0f);
    EXPECT_TRUE(m.mm->dailySpin->interactable);
    m.spin->OpenRewardClaimCanvas(false);
    EXPECT_FALSE(m.claimShown());
}

TEST_F(DailySpinTest, ASkippedFailedOrMissingVideoSpendsNothingAndShowsTheNotice) {
    struct Case {
        const char* what;
        bool available;
        AdsService::VideoEnd end;
    };
    // The last row keeps Finished as its end, so if the video were played despite being
    // unavailable, a prize would be paid and the checks below would fail.
    for (Case c : {Case{"skipped", true, AdsService::VideoEnd::Skipped},
                   Case{"failed", true, AdsService::VideoEnd::Failed},
                   Case{"none to show", false, AdsService::VideoEnd::Finished}}) {
        SCOPED_TRACE(c.what);
        // A new menu for each case starts again from 8 tickets and 10000 coins.
        SpinMenu m;
        m.ads->available = c.available;
        m.ads->end = c.end;
        m.press();
        EXPECT_TRUE(m.mm->failedCanvas->shown());
        EXPECT_EQ(m.save().GetOwnedTicketSPin(), 8);
        EXPECT_EQ(m.save().GetOwnedMoney(), 10000);
        EXPECT_TRUE(m.mm->dailySpin->interactable);
        // Longer than the 4.2 seconds after which a paid spin has its claim screen up, so a late
        // one would be seen.
        m.seconds(4.5f);
        EXPECT_FALSE(m.claimShown());
    }
}

TEST_F(DailySpinTest, WithNoTicketsTheNoticeShowsWithoutAVideoAndBelowZeroTheButtonGoes) {
    {
        SpinMenu m([](KeyValueStore& saved) { saved.setInt("ONWEDTICKETKEY", 0); });
        m.press();
        EXPECT_EQ(m.ads->shown, 0);
        EXPECT_TRUE(m.mm->failedCanvas->shown());
        EXPECT_EQ(m.mm->txtOwnedTicket->text, "0/8");
    }
    // Below zero the count can only be in memory: the store reads a stored
    // negative count as its default.
    SpinMenu m;
    // Unlike a count of exactly zero, a negative one brings up no notice. The press just turns the
    // button off.
    m.mm->ownedDialySpin = -2;
    m.press();
    EXPECT_EQ(m.ads->shown, 0);
    EXPECT_FALSE(m.mm->failedCanvas->shown());
    EXPECT_FALSE(m.mm->dailySpin->interactable);
}

TEST_F(DailySpinTest, LeavingTheMenuMidSpinKeepsThePrizeAndTheSpentTicket) {
    SpinMenu m;
    m.press();
    // Read now, because the spin belongs to the menu scene and goes with it.
    int paid = m.spin->lastPrize()->quantity;
    m.seconds(1.0f);
    m.engine.loadScene(2);
    // Long enough for the spin to have ended, so a second payment or a returned ticket would show
    // in the save.
    m.seconds(5.0f);
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 + paid);
    EXPECT_EQ(m.save().GetOwnedTicketSPin(), 7);
}

} // namespace
} // namespace bk
