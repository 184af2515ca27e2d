/*
 * Opens the main menu on an in-memory store and checks its start-up, ticket refill, screens,
 * settings and links. On start the manager reads the saved stage, tickets, last visit, volumes and
 * graphics level, and passes them on to the texts, the sliders, the sound and the engine settings.
 * Tests therefore save values before Menu::open(), or open the menu again to see what was kept.
 * The clock is pinned so that the time away is exact.
 */
#include "game/MainMenuManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/SaveManager.h"
#include "game/SettingValueManager.h"
#include "game/ShopManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/services/WebLink.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bk {
namespace {

// The present moment for these tests. Last visits are given as a distance back from it.
constexpr std::time_t kNow = 1766460000;

// A menu of stand-ins: its screens, texts and sliders, a music player and the
// scene changer's requests recorded, in an engine of its own on a fresh
// in-memory store.
struct Menu {
    // Declared before the engine, so it is destroyed after it and a late request still has a list
    // to go to.
    std::vector<int> scenesAsked;
    Engine engine;
    MainMenuManager* mm = nullptr;

    Menu() {
        KeyValueStore::useInMemory(engine);
        engine.registerScene(1, "Menu", [this](Scene& s) {
            SceneObject& o = s.createObject("MainMenuManager");
            mm = &o.addComponent<MainMenuManager>();
            // The loop goes over pointers to the handles so that it can fill the members
            // themselves. The screens start hidden, so the main one is shown by the manager's
            // start.
            for (auto* g :
                 {&mm->mainmenuCanvas, &mm->shopCanvas, &mm->upgradeCanvas, &mm->dailySpinCanvas,
                  &mm->canvasSetting, &mm->failedCanvas, &mm->failedMoneyCanvas}) {
                CanvasGroup& c = o.createChild("Screen").addComponent<CanvasGroup>();
                c.show(false);
                *g = &c;
            }
            mm->txtStage = &o.createChild("Stage").addComponent<Text>();
            mm->txtOwnedTicket = &o.createChild("Tickets").addComponent<Text>();
            mm->musicSLider = &o.createChild("Music").addComponent<Slider>();
            mm->sfxSLider = &o.createChild("Sfx").addComponent<Slider>();
            // The request is recorded and the menu stays open. A test that needs to leave loads
            // scene 2 itself.
            mm->loadScene = [this](int i) { scenesAsked.push_back(i); };
            SceneObject& music = s.createObject("Music Player");
            music.tag = "Music";
            // It has no clip, because the tests read its volume settings and not its sound.
            music.addComponent<AudioSource>();
            s.createObject("ShopManager").addComponent<ShopManager>();
        });
        engine.registerScene(2, "Elsewhere", [](Scene&) {});
    }
    // May be called again on the same engine. That builds the scene anew and points mm at the new
    // manager, so a reference from an earlier call must not be used afterwards.
    MainMenuManager& open() {
        engine.loadScene(1);
        engine.frame(0.02);
        return *mm;
    }
    std::string tickets() { return mm->txtOwnedTicket->text; }
};

class MainMenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixedNow(kNow); }
    // Gives the real clock back to the tests that follow, as the pinned time is static.
    void TearDown() override { Clock::setFixedNow(std::nullopt); }
};

TEST_F(MainMenuManagerTest, StartShowsTheMainScreenTheStageAndTheTickets) {
    Menu m;
    SaveManager::GetInstance(m.engine)->SetStage(12);
    MainMenuManager& mm = m.open();
    EXPECT_TRUE(mm.mainmenuCanvas->shown());
    EXPECT_FALSE(mm.shopCanvas->shown());
    EXPECT_EQ(mm.txtStage->text, "STAGE 12");
    EXPECT_EQ(m.tickets(), "8/8") << "a fresh installation: no refill, the last visit is now";
    EXPECT_EQ(SaveManager::GetInstance(m.engine)->GetOwnedTicketSPin(), 8);
}

TEST_F(MainMenuManagerTest, TicketsRefillByTheHoursLeftOverAfterWholeDaysAwayUpToEight) {
    struct Case {
        int held;
        long long secondsAway;
        int after;
    };
    // Whole days drop out and part hours do not count: 26 hours leave 2, so 5 becomes 7, and 49
    // hours leave 1, so 0 becomes 1. Six hours would make 11 and stop at 8, and 3599 seconds add
    // nothing. A last visit three hours ahead of now counts backwards, 5 - 3 = 2.
    for (Case c :
         {Case{5, 2 * 3600 + 1800, 7}, Case{5, 26 * 3600, 7}, Case{5, 24 * 3600, 5},
          Case{5, 6 * 3600, 8}, Case{5, 3599, 5}, Case{5, -3 * 3600, 2}, Case{0, 49 * 3600, 1}}) {
        SCOPED_TRACE(std::to_string(c.held) + " tickets, " + std::to_string(c.secondsAway) +
                     " s away");
        Menu m;
        SaveManager& s = *SaveManager::GetInstance(m.engine);
        s.SetOwnedTicketSpin(c.held);
        // The visit is stored as local time in text, so the refill also depends on reading that
        // text back correctly.
        s.SetCurrentLastLogin(Clock::formatLocal(kNow - c.secondsAway));
        m.open();
        EXPECT_EQ(m.tickets(), std::to_string(c.after) + "/8");
        EXPECT_EQ(SaveManager::GetInstance(m.engine)->GetOwnedTicketSPin(), c.after);
    }
}

TEST_F(MainMenuManagerTest, LeavingTheMenuSavesTheLastVisit) {
    Menu m;
    m.open();
    // Puts the saved visit two hours back, so the time checked at the end cannot be one saved when
    // the menu opened.
    SaveManager::GetInstance(m.engine)->SetCurrentLastLogin(Clock::formatLocal(kNow - 7200));
    // Moves the clock on a minute, which tells the moment of leaving from the moment of opening.
    Clock::setFixedNow(kNow + 60);
    m.mm->GotoPlayScene();
    EXPECT_EQ(m.scenesAsked, std::vector<int>{2});
    m.engine.loadScene(2); // what the scene changer does
    m.engine.frame(0.02);
    EXPECT_EQ(SaveManager::GetInstance(m.engine)->GetCurrentLastLogin(),
              Clock::formatLocal(kNow + 60));
}

TEST_F(MainMenuManagerTest, TheScreensSwapWithTheMainOneAndSettingsOpenOverIt) {
    Menu m;
    MainMenuManager& mm = m.open();
    // Pointers to members let one loop drive each pair of opener and screen. mainStays is true for
    // the settings alone, which lie over the main screen.
    struct Case {
        void (MainMenuManager::*open)(bool);
        Handle<CanvasGroup> MainMenuManager::*screen;
        bool mainStays;
    };
    for (Case c : {Case{&MainMenuManager::OpenShopCanvas, &MainMenuManager::shopCanvas, false},
                   Case{&MainMenuManager::OpenUpgrade, &MainMenuManager::upgradeCanvas, false},
                   Case{&MainMenuManager::OpenDailySpin, &MainMenuManager::dailySpinCanvas, false},
                   Case{&MainMenuManager::OpenSetting, &MainMenuManager::canvasSetting, true}}) {
        (mm.*c.open)(true);
        EXPECT_TRUE((mm.*c.screen)->shown());
        EXPECT_EQ(mm.mainmenuCanvas->shown(), c.mainStays);
        (mm.*c.open)(false);
        EXPECT_FALSE((mm.*c.screen)->shown());
        EXPECT_TRUE(mm.mainmenuCanvas->shown());
    }
    mm.ShowFailedMoney(true);
    mm.ShowFailed(true);
    EXPECT_TRUE(mm.failedMoneyCanvas->shown() && mm.failedCanvas->shown());
    EXPECT_TRUE(mm.mainmenuCanvas->shown()) << "a notice leaves the screen under it";
    // A screen the scene does not have: nothing to show, nothing breaks.
    mm.upgradeCanvas = {};
    mm.OpenUpgrade(true);
    // The main screen is hidden all the same, with no upgrade screen to take its place.
    EXPECT_FALSE(mm.mainmenuCanvas->shown());
}

TEST_F(MainMenuManagerTest, StartAppliesTheSavedVolumesToTheMusicTheListenerAndTheSliders) {
    Menu m;
    // Saved before the menu opens, because the start is what applies them.
    SettingValueManager& v = *SettingValueManager::GetInstance(m.engine);
    v.SetCurrentMusicVolume(0.4f);
    v.SetCurrentSFXVolume(0.25f);
    MainMenuManager& mm = m.open();
    AudioSource& music = *m.engine.findWithTag("Music")->getComponent<AudioSource>();
    // This keeps the two volumes apart: the music plays at 0.4, not at 0.4 times the listener's
    // 0.25, which would be 0.1.
    EXPECT_TRUE(music.ignoreListenerVolume);
    EXPECT_FLOAT_EQ(music.volume(), 0.4f);
    EXPECT_FLOAT_EQ(mm.musicSLider->value(), 0.4f);
    EXPECT_FLOAT_EQ(AudioSystem::of(m.engine).listenerVolume(), 0.25f);
    EXPECT_FLOAT_EQ(mm.sfxSLider->value(), 0.25f);
    EXPECT_EQ(m.engine.settings.targetFrameRate, 60);
    EXPECT_EQ(m.engine.settings.vSyncCount, 0);
}

TEST_F(MainMenuManagerTest, AGraphicsLevelIsSetSavedAndCappedOnlyWhenItsToggleGoesOn) {
    Menu m;
    MainMenuManager& mm = m.open();
    struct Case {
        void (MainMenuManager::*set)(bool);
        int level, framesPerSecond;
    };
    for (Case c : {Case{&MainMenuManager::SetGraphicsValueLow, 0, 30},
                   Case{&MainMenuManager::SetGraphicsValueMed, 1, 45},
                   Case{&MainMenuManager::SetGraphicsValueHigh, 2, 60}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // No setter uses level 7, so any write to the level shows.
        m.engine.settings.qualityLevel = 7;
        (mm.*c.set)(false);
        EXPECT_EQ(m.engine.settings.qualityLevel, 7) << "a toggle going off does nothing";
        (mm.*c.set)(true);
        EXPECT_EQ(m.engine.settings.qualityLevel, c.level);
        EXPECT_EQ(m.engine.settings.targetFrameRate, c.framesPerSecond);
        EXPECT_EQ(m.engine.settings.vSyncCount, 0);
        EXPECT_EQ(SettingValueManager::GetInstance(m.engine)->GetCurrentGraphics(), c.level);
    }
    // The next menu start keeps the level and asks for 60 frames again.
    mm.SetGraphicsValueLow(true);
    // Changes the engine without saving, so the 0 found after reopening must come from the store.
    // The 30 frames of the low level are not kept.
    m.engine.settings.qualityLevel = 2;
    m.open();
    EXPECT_EQ(m.engine.settings.qualityLevel, 0);
    EXPECT_EQ(m.engine.settings.targetFrameRate, 60);
}

TEST_F(MainMenuManagerTest, TheVolumesAreSavedAndHeardAtOnceAndTheEffectsLeaveTheMusic) {
    Menu m;
    MainMenuManager& mm = m.open();
    // Holds for this scene's player, so it is used up to the reopening below and not after it.
    AudioSource& music = *mm.musicPlayer();
    mm.SetMusicVol(0.3f);
    mm.SetSfxVol(0.0f);
    // With the listener at 0.0 the music would be silent if it followed that volume.
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.3f) << "the effects volume does not reach it";
    EXPECT_FLOAT_EQ(AudioSystem::of(m.engine).listenerVolume(), 0.0f);
    SettingValueManager& v = *SettingValueManager::GetInstance(m.engine);
    EXPECT_FLOAT_EQ(v.GetCurrentMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(v.GetCurrentSFXVolume(), 0.0f);
    // Applying alone is heard but not kept.
    mm.ApplySettingMusic(0.9f);
    mm.ApplySettingSFX(0.6f);
    EXPECT_FLOAT_EQ(music.volume(), 0.9f);
    EXPECT_FLOAT_EQ(AudioSystem::of(m.engine).listenerVolume(), 0.6f);
    EXPECT_FLOAT_EQ(v.GetCurrentMusicVolume(), 0.3f);
    // Reopening drops the applied 0.9 and 0.6 and brings back the saved 0.3 and 0.0.
    m.open();
    // Goes through m.mm, since open() has replaced the manager that mm refers to.
    EXPECT_FLOAT_EQ(m.mm->musicPlayer()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioSystem::of(m.engine).listenerVolume(), 0.0f);
}

TEST_F(MainMenuManagerTest, TheOutsideLinksGoToTheOpener) {
    const char* tmp = std::getenv("BK_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "menu";
    std::filesystem::create_directories(dir);
    std::string file = (dir / "link.txt").string();
    // Removes what an earlier run may have left, which would otherwise be read as this run's
    // result.
    std::remove(file.c_str());
    // A stand-in for the desktop's opener that writes down the address it got.
    WebLink::setOpener({"sh", "-c", "printf '%s' \"$1\" > " + file, "opener"});
    Menu m;
    MainMenuManager& mm = m.open();
    mm.OpenPP("https://brawlkin.example/privacy");
    std::string got;
    // The opener is a process of its own and writes in its own time, so the file is polled up to
    // 500 times, 10 ms apart, for about five seconds. An empty read means another try, as the
    // shell creates the file before printf fills it.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        if (FILE* f = std::fopen(file.c_str(), "r")) {
            char buf[256] = {};
            std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            got.assign(buf, n);
        }
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WebLink::setOpener({});
    EXPECT_EQ(got, "https://brawlkin.example/privacy");
}

} // namespace
} // namespace bk
