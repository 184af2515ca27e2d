#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/SoundBank.h"
#include "game/AdsShowManager.h"
#include "game/SaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Animator.h"
#include "platform/services/AdsService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace bk {
namespace {

// An advertising service with a video ready, watched to the end or not.
class VideoAds : public AdsService {
public:
    bool video = true;
    bool finished = true;
    int shown = 0;
    bool rewardedVideoAvailable() const override { return video; }
    // Completes before returning, so the second payment or the notice is already in place when
    // CheckForRewarded() returns.
    void showRewardedVideo(std::function<void(bool)> completed) override {
        ++shown;
        completed(finished);
    }
};

// Stand-ins for the templates: an object named after the list it came from.
Template named(std::string name) {
    // The name is captured by value, because the template runs later, when the argument is gone.
    return [name](SceneObject& o) { o.name = name; };
}

// A match scene of stand-ins: every list, screen and text the flow writes,
// the scene changer and the states the coin text's animator starts recorded.
struct Match {
    std::vector<int> scenesAsked;
    std::vector<std::string> states;

    // The scene builder and the callbacks hold `this`, so a Match has to stay where it is while
    // its engine runs.
    GameManager& open(Engine& e) {
        e.registerScene(GameManager::kMatchBuildIndex, "Match", [this](Scene& s) {
            SceneObject& o = s.createObject("GameManager");
            GameManager& gm = o.addComponent<GameManager>();
            gm.levelsList = {named("Level")};
            gm.playerList = {named("Player 0"), named("Player 1")};
            // One entry in each enemy list makes the spawned object's name tell which list was
            // drawn from.
            gm.enemyListNormal = {named("Normal")};
            gm.enemyList = {named("Rare")};
            gm.bossList = {named("Boss")};
            gm.playerSpawnPoint = &o.createChild("PlayerSpawn").transform();
            gm.enemySpawnPoint = &o.createChild("EnemySpawn").transform();
            gm.txtLevel = &o.createChild("Stage").addComponent<Text>();
            SceneObject& coins = o.createChild("Coins");
            gm.txtObtainedCoin = &coins.addComponent<Text>();
            // Records each start of a state.
            Animator& anim = coins.addComponent<Animator>();
            for (const char* name : {"Scored", "Idle"})
                anim.addState(name, {1, false, [this, name](Transform&, float t) {
                                         // The function is also called for later times. Counting
                                         // just t == 0 keeps a state that plays on from being
                                         // recorded again.
                                         if (t == 0) states.emplace_back(name);
                                     }});
            // Pointers to the handles let one loop fill three members. The screens start hidden,
            // so one that is shown later was brought up by the flow.
            for (Handle<CanvasGroup>* g : {&gm.winCanvas, &gm.loseCanvas, &gm.failedCanvas}) {
                CanvasGroup& c = o.createChild("Screen").addComponent<CanvasGroup>();
                c.show(false);
                *g = &c;
            }
            gm.btnReward = &o.createChild("Reward");
            gm.adsShowManager = &o.addComponent<AdsShowManager>();
            AudioSource& a = o.addComponent<AudioSource>();
            a.spatial = false;
            gm.audioSource = &a;
            gm.audioClip = SoundBank::standard().variants("click");
            // Requests are written down and not carried out, so the match stays open after a
            // button asks to leave it.
            gm.loadScene = [this](int i) { scenesAsked.push_back(i); };
        });
        e.loadScene(GameManager::kMatchBuildIndex);
        // The manager does its start-up work in this frame, so callers get it with the fighters
        // spawned and the stage text written.
        e.frame(0.02);
        return *e.findComponent<GameManager>();
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    // Comes before any use of save(), so that the saves go to memory.
    void SetUp() override { KeyValueStore::useInMemory(engine); }

    SaveManager& save() { return *SaveManager::GetInstance(engine); }

    Engine engine;
    Match match;
};

TEST_F(GameManagerTest, AFreshInstallationFightsStageOneAndAWinPaysAnOrdinaryReward) {
    GameManager& gm = match.open(engine);
    EXPECT_EQ(gm.txtLevel->text, "STAGE 1");
    EXPECT_EQ(gm.playerGO->name, "Player 0");
    EXPECT_NE(engine.find("Level"), nullptr);
    EXPECT_EQ(engine.settings.vSyncCount, 0);
    EXPECT_EQ(engine.settings.targetFrameRate, 60);

    gm.ShowWin();
    EXPECT_TRUE(gm.winCanvas->shown());
    // The reward is drawn at random, so the test checks its range and then uses the drawn amount
    // for the money and the text.
    int coin = gm.coinsWon();
    EXPECT_GE(coin, 500);
    EXPECT_LE(coin, 1500);
    EXPECT_EQ(save().GetStage(), 2.0f);
    EXPECT_EQ(save().GetEnemyLevel(), 0.0f);
    EXPECT_EQ(save().GetOwnedMoney(), 10000 + coin);
    EXPECT_EQ(gm.txtObtainedCoin->text, std::to_string(coin));
    // A single entry means that opening the match started no state, and that the win started this
    // one without waiting for a frame.
    EXPECT_EQ(match.states, std::vector<std::string>{"Scored"});
}

TEST_F(GameManagerTest, MatchStartTakesTheSavedFighterAndShowsTheSavedStage) {
    // Written before the match opens, since the start reads it. Index 1 picks the second entry of
    // playerList.
    save().SetSelectedCharacter(1);
    save().SetStage(12);
    GameManager& gm = match.open(engine);
    EXPECT_EQ(gm.playerGO->name, "Player 1");
    EXPECT_EQ(gm.txtLevel->text, "STAGE 12");
}

TEST(GameManagerStages, EveryFifthStageIsABossFightWithTheBiggerReward) {
    struct Case {
        float stage;
        bool boss;
        int least, most;
        float enemyLevelRise; // on entering the next stage
    };
    // The enemy level rises when the stage being entered is a boss stage. A win on 4 leads to 5
    // and lifts the level from 3 to 4, while a win on 5 pays the bigger reward but leads to 6 and
    // leaves it at 3.
    for (Case c :
         {Case{4, false, 500, 1500, 1}, Case{5, true, 1500, 3000, 0}, Case{9, false, 500, 1500, 1},
          Case{10, true, 1500, 3000, 0}, Case{11, false, 500, 1500, 0}}) {
        // Enemy and reward are drawn at random, so the bounds are tried with several seeds.
        for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE("stage " + std::to_string(int(c.stage)) + ", seed " +
                         std::to_string(seed));
            Engine e(seed);
            KeyValueStore::useInMemory(e);
            SaveManager::GetInstance(e)->SetStage(c.stage);
            SaveManager::GetInstance(e)->SetEnemyLevel(3);
            Match m;
            GameManager& gm = m.open(e);
            // Compares two truth values, so an ordinary stage that spawns the boss fails as well
            // as a boss stage without one.
            EXPECT_EQ(gm.enemyGO->name == "Boss", c.boss);
            gm.ShowWin();
            SaveManager& s = *SaveManager::GetInstance(e);
            EXPECT_GE(gm.coinsWon(), c.least);
            EXPECT_LE(gm.coinsWon(), c.most);
            EXPECT_EQ(s.GetStage(), c.stage + 1);
            EXPECT_EQ(s.GetEnemyLevel(), 3 + c.enemyLevelRise);
        }
    }
}

TEST(GameManagerStages, OrdinaryStagesTakeTheRarerPoolAQuarterOfTheTime) {
    int rare = 0, boss = 0;
    const int n = 400;
    for (int seed = 1; seed <= n; ++seed) {
        // Each run has its own seed worked out from the loop count, so the tally comes out the
        // same every time the test runs.
        Engine e(std::uint64_t(seed) * 7919u);
        KeyValueStore::useInMemory(e);
        SaveManager::GetInstance(e)->SetStage(7);
        Match m;
        GameManager& gm = m.open(e);
        rare += gm.enemyGO->name == "Rare";
        boss += gm.enemyGO->name == "Boss";
    }
    EXPECT_EQ(boss, 0);
    // The margin accepts from 76 to 124 rare enemies in 400 fights, around the expected 100.
    EXPECT_NEAR(double(rare) / n, 0.25, 0.06);
}

TEST_F(GameManagerTest, ALossAfterTheWinScreenIsUpShowsNothing) {
    GameManager& gm = match.open(engine);
    gm.ShowWin();
    // Taken after the win has paid, so the check below sees any change the loss makes.
    int money = save().GetOwnedMoney();
    gm.ShowLose();
    EXPECT_FALSE(gm.loseCanvas->shown());
    EXPECT_EQ(save().GetOwnedMoney(), money);
}

TEST_F(GameManagerTest, ALossSavesNothingAndAWinAfterItPaysNothing) {
    // A value other than the starting one, so that a loss which reset the player's level would be
    // noticed.
    save().SetPlayerLevel(2);
    GameManager& gm = match.open(engine);
    gm.ShowLose();
    EXPECT_TRUE(gm.loseCanvas->shown());
    gm.ShowWin();
    EXPECT_FALSE(gm.winCanvas->shown());
    EXPECT_EQ(gm.coinsWon(), 0);
    EXPECT_EQ(save().GetStage(), 1.0f);
    EXPECT_EQ(save().GetEnemyLevel(), 0.0f);
    EXPECT_EQ(save().GetPlayerLevel(), 2.0f);
    EXPECT_EQ(save().GetOwnedMoney(), 10000);
    EXPECT_TRUE(match.states.empty());
}

TEST_F(GameManagerTest, WithoutAWinScreenAWinShowsAndPaysNothing) {
    GameManager& gm = match.open(engine);
    // After the next frame the handle no longer leads to a screen. ShowWin() has to find that out
    // before it pays or saves, as the unchanged money and stage show.
    engine.destroy(gm.winCanvas->object());
    engine.frame(0.02);
    gm.ShowWin();
    EXPECT_FALSE(gm.winShown());
    EXPECT_EQ(save().GetOwnedMoney(), 10000);
    EXPECT_EQ(save().GetStage(), 1.0f);
    // The lose screen is still free to come up.
    gm.ShowLose();
    EXPECT_TRUE(gm.loseCanvas->shown());
}

TEST_F(GameManagerTest, AVideoWatchedToTheEndPaysTheCoinsASecondTime) {
    // The engine owns the service after install. The pointer stays to read how many videos were
    // shown.
    auto* ads = new VideoAds;
    AdsService::install(engine, std::unique_ptr<AdsService>(ads));
    GameManager& gm = match.open(engine);
    gm.ShowWin();
    int coin = gm.coinsWon();
    gm.CheckForRewarded();
    EXPECT_EQ(ads->shown, 1);
    EXPECT_FALSE(gm.btnReward->activeSelf());
    // With a win of 800 the money goes from 10000 to 10800 and then 11600, and the text shows
    // 1600.
    EXPECT_EQ(save().GetOwnedMoney(), 10000 + 2 * coin);
    EXPECT_EQ(gm.txtObtainedCoin->text, std::to_string(2 * coin));
    EXPECT_EQ(match.states, (std::vector<std::string>{"Scored", "Scored"}));
    EXPECT_FALSE(gm.failedCanvas->shown());
}

TEST(GameManagerAds, NoVideoACutShortOneOrAdsOffShowTheNoticeAndPayNothingMore) {
    struct Case {
        const char* what;
        bool installed, video, finished, allowed;
    };
    // The first row installs nothing, so its video and finished values go unused. The last row has
    // a video that would finish, which leaves the advertising switch as the sole reason for not
    // paying.
    for (Case c : {Case{"the service with nothing to show", false, false, false, true},
                   Case{"no video ready", true, false, true, true},
                   Case{"the video cut short", true, true, false, true},
                   Case{"advertising off", true, true, true, false}}) {
        SCOPED_TRACE(c.what);
        Engine e;
        KeyValueStore::useInMemory(e);
        if (c.installed) {
            auto ads = std::make_unique<VideoAds>();
            ads->video = c.video;
            ads->finished = c.finished;
            AdsService::install(e, std::move(ads));
        }
        // Comes after the install, so the switch is set on the service the match will use.
        AdsService::current(e).setAdsAllowed(c.allowed);
        Match m;
        GameManager& gm = m.open(e);
        gm.ShowWin();
        int coin = gm.coinsWon();
        gm.CheckForRewarded();
        EXPECT_TRUE(gm.failedCanvas->shown());
        // The reward button goes even when nothing was paid, so the offer is made once for a win.
        EXPECT_FALSE(gm.btnReward->activeSelf());
        EXPECT_EQ(SaveManager::GetInstance(e)->GetOwnedMoney(), 10000 + coin);
        EXPECT_EQ(gm.txtObtainedCoin->text, std::to_string(coin));
        gm.ShowFailed(false);
        EXPECT_FALSE(gm.failedCanvas->shown());
        EXPECT_EQ(gm.failedCanvas->alpha, 0.0f);
    }
}

TEST_F(GameManagerTest, TheButtonsLeaveThroughTheSceneChangerWithAClick) {
    GameManager& gm = match.open(engine);
    gm.Nextlevel();
    // Checked before the second button is pressed, so the click heard belongs to the first.
    EXPECT_TRUE(gm.audioSource->isPlaying());
    gm.GotoMainMenu();
    // The next level asks for scene 2, the match again, and the menu is scene 1.
    EXPECT_EQ(match.scenesAsked, (std::vector<int>{2, 1}));
}

} // namespace
} // namespace bk
