/*
 * Plays the main menu through its buttons, keys and pointer, then checks what is on screen, what
 * has the focus and what was saved. Each test builds its own MenuRun, which sets up the engine and
 * registers both scenes but loads nothing. A test that needs other coins or another stage writes
 * them through save() first, and then open() loads the menu so that it starts from those values.
 * The press and key helpers run frames after the input, so results can be read straight after the
 * call.
 */
#include "content/MainMenuScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/FighterCatalog.h"
#include "content/MatchScene.h"
#include "content/ShopCatalog.h"
#include "game/CointainerManager.h"
#include "game/DailySpin.h"
#include "game/GameManager.h"
#include "game/MainMenuManager.h"
#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdsOverlay.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/LayoutCheck.h"

namespace bk::test {
namespace {

constexpr double kFrame = 0.02;

// The menu and the match in an engine of their own, on its own in-memory store.
struct MenuRun {
    // The store is switched to memory first, so nothing a test saves outlives its engine. Both
    // scenes are registered because PLAY leads from the menu into the match and back.
    MenuRun() {
        KeyValueStore::useInMemory(engine);
        CointainerManager::ProvideToFighters(engine);
        GameManager::ProvideToFighters(engine);
        engine.addSystem<Input>();
        PhysicsWorld::of(engine);
        UiSystem::of(engine);
        MainMenuScene::registerScene(engine);
        MatchScene::registerScene(engine);
    }
    // Kept apart from the constructor so that a test can change the save before the menu is built.
    // The one frame lets the new scene run before anything is read from it.
    void open() {
        engine.loadScene(MainMenuScene::kBuildIndex);
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Returns whether the button took the click, which is false when another screen or a lock
    // covers it. True does not mean the action succeeded: a purchase refused for lack of coins
    // still returns true. The frame runs in both cases.
    bool press(const char* name) {
        bool took = UiSystem::of(engine).click(name);
        frames(1);
        return took;
    }
    // The key is held for one frame and released for another, so two taps in a row count as two
    // presses instead of one long one.
    void tapKey(Key k) {
        Input& in = *engine.system<Input>();
        in.setKey(k, true);
        frames(1);
        in.setKey(k, false);
        frames(1);
    }
    // A closed screen can still be found by its path, so tests ask shown() whether it is open
    // rather than whether it exists.
    CanvasGroup& screen(const std::string& name) {
        return *engine.find("Canvas/" + name)->getComponent<CanvasGroup>();
    }
    // When the object is not found the path itself comes back in the message, so a failed
    // comparison names what was absent instead of crashing on null.
    std::string text(const std::string& path) {
        SceneObject* o = engine.find(path);
        return o ? o->getComponent<Text>()->text : "(" + path + " not shown)";
    }
    ShopManager& shop() { return *engine.findComponent<ShopManager>(); }
    std::string focused() {
        Button* b = UiSystem::of(engine).focus();
        return b ? b->object().name : "";
    }
    // The card on show and its fighter, as the player sees them.
    std::string shownCard() {
        std::string out;
        for (std::size_t i = 0; i < ShopCatalog::assets().cards.size(); ++i) {
            std::string card = "Canvas/ShopScreen/Card" + std::to_string(i);
            if (engine.find(card)) out += "card" + std::to_string(i);
            if (engine.find("Stage/Preview" + std::to_string(i)))
                out += " fighter" + std::to_string(i);
        }
        return out;
    }
    SaveManager& save() { return *SaveManager::GetInstance(engine); }

    Engine engine;
};

// Each run's engine has a fresh in-memory store of its own.
class MainMenuSceneTest : public ::testing::Test {};

TEST_F(MainMenuSceneTest, AFreshInstallShowsTheMenuTenThousandCoinsAndTheFirstFighterChosen) {
    MenuRun m;
    m.open();
    EXPECT_TRUE(m.screen("MainScreen").shown());
    EXPECT_FALSE(m.screen("ShopScreen").shown());
    EXPECT_EQ(m.text("Canvas/Gold/Amount"), "10000");
    EXPECT_EQ(m.text("Canvas/MainScreen/StageText"), "STAGE 1");
    EXPECT_EQ(m.text("Canvas/SpinScreen/Tickets"), "8/8");
    EXPECT_EQ(m.focused(), "PlayButton") << "a gamepad starts on the main thing to do";
    ASSERT_TRUE(m.press("ShopButton"));
    EXPECT_TRUE(m.screen("ShopScreen").shown());
    EXPECT_FALSE(m.screen("MainScreen").shown());
    EXPECT_EQ(m.shownCard(), "card0 fighter0");
    EXPECT_EQ(m.text("Canvas/ShopScreen/Card0/Name"), "ROOKIE");
    EXPECT_TRUE(m.engine.find("Canvas/ShopScreen/Card0/Chosen")) << "the first fighter is chosen";
    EXPECT_FALSE(m.engine.find("Canvas/ShopScreen/Card0/PickButton/Lock"))
        << "the first fighter is owned";
    // The default passed is 0, so reading 1 proves that ownership of the first fighter was written
    // to the store and not just assumed by the card.
    EXPECT_EQ(KeyValueStore::shared(m.engine).getInt(ShopCatalog::assets().cards[0].key, 0), 1);
}

TEST_F(MainMenuSceneTest, NextAndPreviousWrapAroundByButtonAndByArrowKey) {
    MenuRun m;
    m.open();
    m.press("ShopButton");
    int n = int(ShopCatalog::assets().cards.size());
    // With only two cards, previous and next from card 0 would both land on card 1, and the test
    // could not tell the directions apart.
    ASSERT_GE(n, 3);
    m.press("PrevButton");
    EXPECT_EQ(m.shop().shownFighter(), n - 1);
    EXPECT_EQ(m.shownCard(), "card" + std::to_string(n - 1) + " fighter" + std::to_string(n - 1));
    m.press("NextButton");
    EXPECT_EQ(m.shownCard(), "card0 fighter0");
    m.tapKey(Key::Right);
    EXPECT_EQ(m.shownCard(), "card1 fighter1");
    // The first Left goes from card 1 back to card 0, the second wraps to card n - 1.
    m.tapKey(Key::Left);
    m.tapKey(Key::Left);
    EXPECT_EQ(m.shownCard(), "card" + std::to_string(n - 1) + " fighter" + std::to_string(n - 1));
    EXPECT_EQ(m.focused(), "Lock") << "the arrows browse; the focus stays on the card";
}

TEST_F(MainMenuSceneTest, TheShopIsPlayedWithTheKeysAlone) {
    MenuRun m;
    m.open();
    for (const char* up : {"SpinButton", "UpgradeButton", "ShopButton"}) {
        m.tapKey(Key::Up); // from PLAY up the left column
        ASSERT_EQ(m.focused(), up);
    }
    m.tapKey(Key::Enter);
    ASSERT_TRUE(m.screen("ShopScreen").shown());
    // The focus follows what the card offers: the first fighter is owned, so it lands on
    // PickButton; the next one is locked, so it moves to the lock.
    EXPECT_EQ(m.focused(), "PickButton");
    m.tapKey(Key::Right);
    EXPECT_EQ(m.focused(), "Lock");
    m.tapKey(Key::Enter);
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 - ShopCatalog::assets().cards[1].cost);
    EXPECT_EQ(m.focused(), "PickButton") << "the lock is gone";
    // The same key now does something else: the first Enter bought the fighter, and with the lock
    // gone this one chooses it.
    m.tapKey(Key::Enter);
    EXPECT_EQ(m.save().GetSelectedCharacter(), 1);
}

TEST_F(MainMenuSceneTest, NextIsReachedByMouseFingerKeyAndGamepad) {
    MenuRun m;
    m.open();
    m.press("ShopButton");
    Input& in = *m.engine.system<Input>();
    in.plugPad(3);
    // The layout is brought up to date before the rectangle is read, because the mouse and the
    // finger both aim at the centre taken from it.
    UiSystem::of(m.engine).layout();
    Vec2 next = m.engine.find("Canvas/ShopScreen/NextButton")
                    ->getComponent<Button>()
                    ->screenRect()
                    .center();
    struct Way {
        const char* name;
        std::function<void(bool down)> press;
    };
    // Each entry sends one press or one release, depending on down. The finger uses id 7 for both
    // phases so that they belong to one touch, and the d-pad uses the pad number plugged in above.
    const Way ways[] = {
        {"mouse",
         [&](bool down) {
             in.setMousePosition(next);
             in.setMouseButton(0, down);
         }},
        {"finger",
         [&](bool down) {
             in.addTouch({7, next, down ? Input::Touch::Phase::Began : Input::Touch::Phase::Ended});
         }},
        {"arrow key", [&](bool down) { in.setKey(Key::Right, down); }},
        {"d-pad", [&](bool down) { in.setPadButton(3, PadButton::DPadRight, down); }},
    };
    // The shop is not reset between the ways, so the expected fighter runs 1, 2, 3, 4, wrapping at
    // the number of cards. A way that does nothing, or steps twice, fails under its own name.
    int expected = 0;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        w.press(true);
        m.frames(1);
        w.press(false);
        m.frames(1);
        expected = (expected + 1) % int(ShopCatalog::assets().cards.size());
        EXPECT_EQ(m.shop().shownFighter(), expected);
    }
}

TEST_F(MainMenuSceneTest, BuyingWithEnoughCoinsUnlocksTheCardAndTooFewShowsTheNotice) {
    const ShopCatalog& shop = ShopCatalog::assets();
    MenuRun m;
    m.open();
    m.press("ShopButton");
    m.press("NextButton");
    int price = shop.cards[1].cost;
    // The rest of the test needs the starting coins to cover this card; if the catalogue's price
    // rises above them, it stops here rather than failing in a confusing place.
    ASSERT_LE(price, 10000);
    EXPECT_EQ(m.text("Canvas/ShopScreen/Card1/PickButton/Lock/Cost"), std::to_string(price));
    EXPECT_FALSE(m.press("PickButton")) << "a locked fighter cannot be picked past its lock";
    EXPECT_EQ(m.save().GetSelectedCharacter(), 0);
    EXPECT_TRUE(m.press("Lock"));
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 - price);
    EXPECT_EQ(m.text("Canvas/Gold/Amount"), std::to_string(10000 - price));
    EXPECT_FALSE(m.engine.find("Canvas/ShopScreen/Card1/PickButton/Lock"));
    EXPECT_FALSE(m.screen("MoneyNotice").shown());
    // Buying and choosing are separate steps: the purchase takes the coins and removes the lock,
    // but the selection stays at 0 until PickButton is pressed.
    EXPECT_EQ(m.save().GetSelectedCharacter(), 0) << "bought is not chosen";
    EXPECT_TRUE(m.press("PickButton"));
    EXPECT_EQ(m.save().GetSelectedCharacter(), 1);
    EXPECT_TRUE(m.engine.find("Canvas/ShopScreen/Card1/Chosen"));

    // The dearest card costs more than what is left.
    m.press("PrevButton");
    // Two steps back from card 1 go to card 0 and then wrap to the last card.
    m.press("PrevButton");
    std::size_t last = shop.cards.size() - 1;
    ASSERT_GT(shop.cards[last].cost, 10000 - price);
    // The lock takes the click although the coins fall short; the refusal shows in the notice, the
    // unchanged money and the lock still being there.
    EXPECT_TRUE(m.press("Lock"));
    EXPECT_TRUE(m.screen("MoneyNotice").shown());
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 - price);
    EXPECT_TRUE(m.engine.find(
        ("Canvas/ShopScreen/Card" + std::to_string(last) + "/PickButton/Lock").c_str()));
    EXPECT_EQ(m.focused(), "MoneyNoticeCloseButton");
    EXPECT_FALSE(m.press("NextButton")) << "the notice covers the shop";
    m.press("MoneyNoticeCloseButton");
    EXPECT_FALSE(m.screen("MoneyNotice").shown());
    EXPECT_TRUE(m.screen("ShopScreen").shown());
}

TEST_F(MainMenuSceneTest, OpeningTheShopAgainShowsTheChosenFighterWhateverWasBrowsed) {
    MenuRun m;
    m.open();
    m.press("ShopButton");
    m.press("NextButton");
    m.press("NextButton");
    EXPECT_EQ(m.shownCard(), "card2 fighter2");
    m.press("ShopBackButton");
    EXPECT_TRUE(m.screen("MainScreen").shown());
    EXPECT_EQ(m.shownCard(), "card0 fighter0") << "the main screen shows the chosen fighter";
    m.press("ShopButton");
    EXPECT_EQ(m.shownCard(), "card0 fighter0");
    EXPECT_TRUE(m.engine.find("Canvas/ShopScreen/Card0/Chosen"));
    m.press("NextButton");
    // Going back changed what is displayed but not the place in the browsing: that stayed at
    // fighter 2, so Next gives 2 + 1 = 3 and not 1.
    EXPECT_EQ(m.shownCard(), "card3 fighter3") << "browsing goes on from the fighter last shown";
}

TEST_F(MainMenuSceneTest, TheUpgradeRaisesTheLevelForItsPriceUntilTheCoinsRunShort) {
    int price = ShopCatalog::assets().upgradePrice;
    MenuRun m;
    // Written before open(), with coins for exactly two levels: after the first purchase one price
    // is left, after the second nothing, so the third attempt must be refused.
    m.save().SetOwnedMoney(2 * price);
    m.open();
    m.press("UpgradeButton");
    EXPECT_TRUE(m.screen("UpgradeScreen").shown());
    EXPECT_EQ(m.text("Canvas/UpgradeScreen/Level"), "LEVEL 0");
    EXPECT_EQ(m.text("Canvas/UpgradeScreen/BuyLevelButton/Price"), std::to_string(price));
    EXPECT_FALSE(m.engine.find("Canvas/UpgradeScreen/Effect"));
    for (int level = 1; level <= 2; ++level) {
        EXPECT_TRUE(m.press("BuyLevelButton"));
        EXPECT_EQ(m.save().GetPlayerLevel(), float(level));
        EXPECT_EQ(m.save().GetOwnedMoney(), (2 - level) * price);
        EXPECT_EQ(m.text("Canvas/UpgradeScreen/Level"), "LEVEL " + std::to_string(level));
        EXPECT_EQ(m.text("Canvas/Gold/Amount"), std::to_string((2 - level) * price));
    }
    EXPECT_TRUE(m.engine.find("Canvas/UpgradeScreen/Effect"));
    // The click is taken, but it opens the notice and leaves level and coins as they were.
    EXPECT_TRUE(m.press("BuyLevelButton"));
    EXPECT_TRUE(m.screen("MoneyNotice").shown());
    EXPECT_EQ(m.save().GetPlayerLevel(), 2.0f);
    EXPECT_EQ(m.save().GetOwnedMoney(), 0);
    EXPECT_EQ(m.text("Canvas/UpgradeScreen/Level"), "LEVEL 2");
}

TEST_F(MainMenuSceneTest, EveryScreenOpensAndClosesAndTheSettingsLeaveTheMainScreenUnder) {
    MenuRun m;
    m.open();
    struct Case {
        const char* open;
        const char* screen;
        const char* close;
        // Whether the main screen stays visible under this one. Its buttons must be out of reach
        // either way, which is why the PlayButton press below is expected to fail for each case.
        bool mainStays;
    };
    for (Case c : {Case{"ShopButton", "ShopScreen", "ShopBackButton", false},
                   Case{"UpgradeButton", "UpgradeScreen", "UpgradeBackButton", false},
                   Case{"SpinButton", "SpinScreen", "SpinBackButton", false},
                   Case{"SettingsButton", "SettingsScreen", "SettingsCloseButton", true}}) {
        SCOPED_TRACE(c.screen);
        EXPECT_TRUE(m.press(c.open));
        EXPECT_TRUE(m.screen(c.screen).shown());
        EXPECT_EQ(m.screen("MainScreen").shown(), c.mainStays);
        EXPECT_FALSE(m.press("PlayButton")) << "the main screen is covered";
        EXPECT_TRUE(m.press(c.close));
        EXPECT_FALSE(m.screen(c.screen).shown());
        EXPECT_TRUE(m.screen("MainScreen").shown());
    }
}

TEST_F(MainMenuSceneTest, ThePlayButtonStartsAMatchWithTheChosenFighterAndTheMenuComesBack) {
    MenuRun m;
    m.save().SetOwnedMoney(20000);
    m.open();
    m.press("ShopButton");
    m.press("NextButton");
    m.press("NextButton");
    m.press("Lock");
    m.press("PickButton");
    m.press("ShopBackButton");
    // The presses above are not checked one by one; this single check covers them, since fighter 2
    // can be selected only if browsing, buying and choosing all worked.
    ASSERT_EQ(m.save().GetSelectedCharacter(), 2);
    EXPECT_TRUE(m.press("PlayButton"));
    GameManager* gm = m.engine.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr) << "the match is open";
    EXPECT_EQ(gm->chosenPlayer(), 2);
    // The match's player list is indexed by the same number as the shop's cards, so a change of
    // order in one must be made in the other.
    const FighterCatalog::Entry& chosen = FighterCatalog::assets().match.playerList[2];
    ASSERT_TRUE(gm->playerGO);
    EXPECT_EQ(gm->playerGO->name, chosen.fighter);
    EXPECT_FALSE(m.engine.findComponent<MainMenuManager>());
    // The fallback "none" comes back only if the key is absent, so the check is that something was
    // written, whatever its value.
    EXPECT_NE(KeyValueStore::shared(m.engine).getString(SaveManager::LASLOGININFOMEATIONKE, "none"),
              "none")
        << "leaving the menu is the last visit";

    gm->ShowLose();
    m.frames(1);
    EXPECT_TRUE(m.press("LoseMenuButton"));
    EXPECT_FALSE(m.engine.findComponent<GameManager>());
    EXPECT_TRUE(m.screen("MainScreen").shown());
    // The menu has been built anew after the match, so the right amount here shows that the
    // purchase was saved and read back.
    EXPECT_EQ(m.text("Canvas/Gold/Amount"),
              std::to_string(20000 - ShopCatalog::assets().cards[2].cost));
    // Only the chosen fighter's preview may be on the stage when the menu returns.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bool(m.engine.find("Stage/Preview" + std::to_string(i))), i == 2) << i;
}

TEST_F(MainMenuSceneTest, NothingOverlapsOnAnyScreenAtPhoneDesktopAndPortraitSizes) {
    MenuRun m;
    // Set before open() so that the menu is laid out with a three-digit stage number from the
    // start.
    m.save().SetOwnedMoney(8000);
    m.save().SetStage(125);
    m.open();
    const Vec2 sizes[] = {{640, 360}, {1280, 720}, {1920, 1080}, {360, 640}};
    // With and without the advertising banner's strip at the bottom.
    auto checkAll = [&](const std::string& state) {
        for (bool banner : {false, true}) {
            AdsOverlay::of(m.engine).showBanner(banner);
            for (Vec2 size : sizes) {
                SCOPED_TRACE(state + (banner ? " over the banner" : "") + " at " +
                             std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
                for (const std::string& f : layoutFaults(m.engine, size)) ADD_FAILURE() << f;
            }
        }
        AdsOverlay::of(m.engine).showBanner(false);
    };
    checkAll("main");
    m.press("ShopButton");
    for (std::size_t i = 0; i < ShopCatalog::assets().cards.size(); ++i) {
        checkAll("card " + std::to_string(i));
        m.press("NextButton");
    }
    m.press("Lock"); // the second card: bought, then chosen
    checkAll("bought");
    m.press("PickButton");
    checkAll("chosen");
    m.press("NextButton");
    m.press("NextButton");
    m.press("Lock"); // too dear now
    checkAll("not enough coins");
    m.press("MoneyNoticeCloseButton");
    m.press("ShopBackButton");
    m.press("UpgradeButton");
    m.press("BuyLevelButton");
    checkAll("upgraded");
    m.press("UpgradeBackButton");
    m.press("SpinButton");
    checkAll("spin");
    DailySpin& wheel = *m.engine.findComponent<DailySpin>();
    // The claim panel is filled and opened directly, without a spin, so that a six-digit reward is
    // checked whatever the wheel would have given.
    wheel.txtQuantity->text = "100000";
    wheel.OpenRewardClaimCanvas(true);
    checkAll("claim");
    wheel.OpenRewardClaimCanvas(false);
    m.engine.findComponent<MainMenuManager>()->ShowFailed(true);
    checkAll("no spin over the wheel");
    m.press("FailedNoticeCloseButton");
    m.press("SpinBackButton");
    m.press("SettingsButton");
    checkAll("settings");
    m.press("SettingsCloseButton");
    // The same notice was checked over the wheel; here it is checked again over the main screen.
    m.engine.findComponent<MainMenuManager>()->ShowFailed(true);
    checkAll("no spin");
}

} // namespace
} // namespace bk::test
