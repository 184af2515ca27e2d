/*
 * Drives the saved game numbers, the display and volume settings and the last visit through their
 * managers and the key-value store beneath them. Managers and store are reached through the same
 * engine, so a test can write with a setter and look in the store, or put a damaged value in the
 * store and read it with a getter. Each test starts from an empty store held in memory, and the
 * time is pinned where a result depends on it. The last test leaves the store aside and checks
 * that one settings manager outlives scene loads.
 */
#include "game/SaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/SettingValueManager.h"
#include "platform/core/Clock.h"
#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"

namespace bk {
namespace {

class SaveManagerTest : public ::testing::Test {
protected:
    // The store must be swapped before a test first asks for a manager or for the shared store, so
    // that no read or write reaches a real save.
    void SetUp() override { KeyValueStore::useInMemory(engine); }
    // The fixed time is static and belongs to no engine, so it would leak into later tests.
    // Clearing it here works even when an ASSERT ends the test early.
    void TearDown() override { Clock::setFixedNow(std::nullopt); }
    Engine engine;
};

TEST_F(SaveManagerTest, AnEmptyStoreReadsEveryDefault) {
    SaveManager& s = *SaveManager::GetInstance(engine);
    SettingValueManager& v = *SettingValueManager::GetInstance(engine);
    EXPECT_EQ(s.GetStage(), 1.0f);
    EXPECT_EQ(s.GetPlayerLevel(), 0.0f);
    EXPECT_EQ(s.GetEnemyLevel(), 0.0f);
    EXPECT_EQ(s.GetOwnedTicketSPin(), 8);
    EXPECT_EQ(s.GetOwnedMoney(), 10000);
    EXPECT_EQ(s.GetSelectedCharacter(), 0);
    EXPECT_EQ(s.GetChoosenScene(), 1);
    EXPECT_EQ(v.GetCurrentGraphics(), 0);
    EXPECT_FLOAT_EQ(v.GetCurrentMusicVolume(), 0.7f);
    EXPECT_EQ(v.GetCurrentSFXVolume(), 1.0f);
    EXPECT_EQ(v.GetShowDmg(), 1.0f);
    EXPECT_EQ(v.GetShowHitEffect(), 1.0f);
}

// The fallback given to each direct read differs from the value expected, so a setter that wrote
// under another key would fail: SHOWDMGNUMBERKEYZ would give 9 instead of 0. The stage shows a
// read and a write together, from the default 1 to 2. The keys' odd spellings are part of the save
// format; correcting one would lose the values stored under it.
TEST_F(SaveManagerTest, SettersWriteUnderTheGamesKeys) {
    SaveManager& s = *SaveManager::GetInstance(engine);
    s.SetStage(s.GetStage() + 1.0f);
    s.SetOwnedMoney(250);
    s.SetOwnedTicketSpin(3);
    s.SetChoosenScene(2);
    KeyValueStore& kv = KeyValueStore::shared(engine);
    EXPECT_EQ(kv.getFloat("STAGEKEY", 0), 2.0f);
    EXPECT_EQ(kv.getInt("OWNEDMONEYKEY", 0), 250);
    EXPECT_EQ(kv.getInt("ONWEDTICKETKEY", 0), 3);
    EXPECT_EQ(kv.getInt("CHOOSENSCENE", 0), 2);
    SettingValueManager& v = *SettingValueManager::GetInstance(engine);
    v.SetShowDmg(0);
    EXPECT_EQ(kv.getFloat("SHOWDMGNUMBERKEYZ", 9), 0.0f);
    v.SetCurrentSFXVolume(0.25f);
    EXPECT_EQ(kv.getFloat("CURRENTVOLUMESFX", 9), 0.25f);
}

// The cap works on one side: 2.5 and 5 read as 1, while 0.3, 0 and even -2 come back unchanged.
TEST_F(SaveManagerTest, DisplaySwitchesAreCappedAtOne) {
    SettingValueManager& v = *SettingValueManager::GetInstance(engine);
    struct Case {
        float stored, read;
    };
    for (Case c : {Case{2.5f, 1.0f}, Case{5.0f, 1.0f}, Case{0.3f, 0.3f}, Case{0.0f, 0.0f},
                   Case{-2.0f, -2.0f}}) {
        v.SetShowDmg(c.stored);
        v.SetShowHitEffect(c.stored);
        EXPECT_FLOAT_EQ(v.GetShowDmg(), c.read) << c.stored;
        EXPECT_FLOAT_EQ(v.GetShowHitEffect(), c.read) << c.stored;
    }
}

TEST_F(SaveManagerTest, LastVisitRoundTripsToTheSecondAndBadTextReadsAsNow) {
    SaveManager& s = *SaveManager::GetInstance(engine);
    Clock::setFixedNow(1766460000); // a fixed moment
    // Nothing stored: now, so no time has passed.
    EXPECT_EQ(s.GetCurrentLastLoginTime(), Clock::now());
    // An offset of 10817 seconds: the odd 17 would show up a format that drops the seconds. The
    // text is in local time, and parsing must undo that to give the same time_t.
    std::time_t earlier = Clock::now() - 3 * 3600 - 17;
    s.SetCurrentLastLogin(Clock::formatLocal(earlier));
    EXPECT_EQ(s.GetCurrentLastLoginTime(), earlier);
    EXPECT_EQ(s.GetCurrentLastLogin(), Clock::formatLocal(earlier));
    // The bad texts fail in different ways: plain words, another date order, a month and day out
    // of range, and 02/31, which has the right shape and plausible parts but is no day of the
    // calendar. With the clock pinned, falling back to now can be compared exactly.
    for (const char* bad :
         {"", "yesterday", "2026-12-23T10:00:00", "13/40/2026 10:00:00", "02/31/2026 10:00:00"}) {
        s.SetCurrentLastLogin(bad);
        EXPECT_EQ(s.GetCurrentLastLoginTime(), Clock::now()) << bad;
    }
}

// Every saved number the game counts with, stored as a hand-edited or damaged
// file could hold it: each bad value reads as the default (money above its
// range as the top of it), with one line naming the key.
TEST_F(SaveManagerTest, BadSavedNumbersReadAsTheirDefaultWithOneLineNamingTheKey) {
    SaveManager& s = *SaveManager::GetInstance(engine);
    // One row for each key. The getter is wrapped to return a double, so float and int getters
    // share the loop; capped marks a key whose too-large values read as hi instead of def.
    struct Key {
        const char* name;
        std::function<double()> read;
        double def, hi;
        bool capped;
    };
    const Key keys[] = {
        {"STAGEKEY", [&] { return s.GetStage(); }, 1, SaveManager::kMaxStage, false},
        {"PLAYERLEVELKEY", [&] { return s.GetPlayerLevel(); }, 0, SaveManager::kMaxLevel, false},
        {"ENEMYLEVELKEY", [&] { return s.GetEnemyLevel(); }, 0, SaveManager::kMaxLevel, false},
        {"OWNEDMONEYKEY", [&] { return s.GetOwnedMoney(); }, 10000, SaveManager::kMaxMoney, true},
        {"ONWEDTICKETKEY", [&] { return s.GetOwnedTicketSPin(); }, 8, SaveManager::kMaxTickets,
         false},
        {"CHOOSENCHARACTERKEY", [&] { return s.GetSelectedCharacter(); }, 0, SaveManager::kMaxIndex,
         false},
        {"CHOOSENSCENE", [&] { return s.GetChoosenScene(); }, 1, SaveManager::kMaxIndex, false},
    };
    struct Bad {
        const char* what;
        std::function<void(KeyValueStore&, const char*, double hi)> store;
        bool above; // beyond the top of the range rather than below or no number
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values are stored as float, int or text to show that the getters judge what is there and not
    // just its type. 2147483648 is one more than a 32-bit int can hold, so the range has to be
    // checked before any conversion to int. The text "12" counts as bad although it looks like a
    // number.
    const Bad bads[] = {
        {"NULL (NaN)", [&](KeyValueStore& kv, const char* k, double) { kv.setFloat(k, nan); },
         false},
        {"-1", [](KeyValueStore& kv, const char* k, double) { kv.setInt(k, -1); }, false},
        {"-1e6", [](KeyValueStore& kv, const char* k, double) { kv.setFloat(k, -1e6f); }, false},
        {"2.5", [](KeyValueStore& kv, const char* k, double) { kv.setFloat(k, 2.5f); }, false},
        {"infinity",
         [](KeyValueStore& kv, const char* k, double) {
             kv.setFloat(k, std::numeric_limits<float>::infinity());
         },
         true},
        {"1e30", [](KeyValueStore& kv, const char* k, double) { kv.setFloat(k, 1e30f); }, true},
        {"2147483648",
         [](KeyValueStore& kv, const char* k, double) { kv.setFloat(k, 2147483648.0f); }, true},
        {"top + 1", [](KeyValueStore& kv, const char* k, double hi) { kv.setInt(k, int(hi) + 1); },
         true},
        {"a text", [](KeyValueStore& kv, const char* k, double) { kv.setString(k, "12"); }, false},
    };
    KeyValueStore& kv = KeyValueStore::shared(engine);
    for (const Key& key : keys) {
        for (const Bad& bad : bads) {
            LogCapture log;
            bad.store(kv, key.name, key.hi);
            // For 1e30, the money key wants kMaxMoney and the stage key wants 1. For -1, money
            // wants its default of 10000, since the cap applies only above the range.
            const double want = key.capped && bad.above ? key.hi : key.def;
            EXPECT_EQ(key.read(), want) << key.name << " = " << bad.what;
            // The capture is new for each bad value and spans both reads, so one line in all means
            // that the second read was silent. It also means that a new bad value under a key
            // already complained about is reported again.
            EXPECT_EQ(key.read(), want) << key.name << " = " << bad.what; // told once
            ASSERT_EQ(log.lines.size(), 1u) << key.name << " = " << bad.what;
            EXPECT_NE(log.lines[0].find(key.name), std::string::npos) << log.lines[0];
        }
        // The ends of the range are good values and read as they are, silently.
        LogCapture log;
        kv.setInt(key.name, int(key.hi));
        EXPECT_EQ(key.read(), key.hi) << key.name;
        // The lowest good value is 1 for the stage and 0 for the other keys. Storing it as a
        // float, after the top was stored as an int, shows that a whole number is accepted in
        // either form.
        kv.setFloat(key.name, key.name == std::string("STAGEKEY") ? 1.0f : 0.0f);
        EXPECT_EQ(key.read(), key.name == std::string("STAGEKEY") ? 1.0 : 0.0) << key.name;
        EXPECT_TRUE(log.lines.empty()) << key.name << ": " << log.lines[0];
    }
}

TEST_F(SaveManagerTest, SettingsManagerSurvivesSceneLoads) {
    engine.registerScene(1, "Menu", [](Scene& sc) {
        sc.createObject("Settings").addComponent<SettingValueManager>();
    });
    engine.loadScene(1);
    // The frame lets the manager's start step run before the next load; without it the manager
    // would not yet have had its chance to be kept.
    engine.frame(0.02);
    SettingValueManager* first = SettingValueManager::GetInstance(engine);
    engine.loadScene(1);
    engine.frame(0.02);
    EXPECT_EQ(SettingValueManager::GetInstance(engine), first);
    // The second load builds another settings manager, and GetInstance alone would not reveal one
    // left over. So the count goes through every loaded scene, wherever the survivor now lives.
    int count = 0;
    for (Scene* sc : engine.loadedScenes())
        for (auto& o : sc->objects()) count += o->getComponent<SettingValueManager>() != nullptr;
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace bk
