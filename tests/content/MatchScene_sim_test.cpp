/*
 * Plays the real match scene without a window, in a private engine stepped by hand, and checks
 * what a player would see and what is saved. MatchRun sets up the store and systems, opens the
 * scene and looks up its parts; the tests then force a result or let the autopilot fight, step
 * some frames and read screens, bodies and save data. Saved values that shape a match have to be
 * set before open(), because the fighters are made from them. Time passes only in frames, so a
 * change made by a test is mostly followed by a step before its effect is read.
 */
#include "content/MatchScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/FighterCatalog.h"
#include "content/LevelCatalog.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "game/CharacterStatsManager.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "game/WeaponSpawner.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Animator.h"
#include "platform/services/AdsOverlay.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/LayoutCheck.h"

namespace bk::test {
namespace {

// Seconds of game time per step: 50 frames make one second, so frames(250) is five seconds however
// long the machine takes.
constexpr double kFrame = 0.02;

// The match scene in an engine of its own, on a fresh in-memory store.
struct MatchRun {
    // The in-memory store comes first, so that whatever reads saved data later finds a fresh one
    // and runs do not affect each other. Registering the scene does not start it; a test can still
    // change the save or plug in a pad before open().
    explicit MatchRun(std::uint64_t seed = 1, bool autopilot = false) : engine(seed) {
        KeyValueStore::useInMemory(engine);
        CointainerManager::ProvideToFighters(engine);
        GameManager::ProvideToFighters(engine);
        engine.addSystem<Input>(); // before the interface, which reads it
        PhysicsWorld::of(engine);
        UiSystem::of(engine);
        MatchScene::registerScene(engine, autopilot);
    }
    // The frame belongs to opening: callers look up the manager and both fighters straight
    // afterwards.
    void open() {
        engine.loadScene(MatchScene::kBuildIndex);
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Looked up anew on each call, since the next match brings its own manager and fighters. A
    // reference kept from before NextButton or RetryButton must not be used after it. Valid only
    // once open() has run.
    GameManager& gm() { return *engine.findComponent<GameManager>(); }
    BK_Dependencies& player() { return *gm().playerGO->getComponent<BK_Dependencies>(); }
    BK_Dependencies& enemy() { return *gm().enemyGO->getComponent<BK_Dependencies>(); }
    CanvasGroup& screen(const std::string& name) {
        return *engine.find("Canvas/" + name)->getComponent<CanvasGroup>();
    }
    bool press(const char* name) { return UiSystem::of(engine).click(name); }
    // A controller's button pressed and let go, a frame each.
    void tap(PadButton b) {
        // The press and the release each need a frame of their own, otherwise the interface would
        // not see the button change and two taps in a row would count as one. Pad 1 has to be
        // plugged in beforehand.
        Input& in = *engine.system<Input>();
        in.setPadButton(1, b, true);
        frames(1);
        in.setPadButton(1, b, false);
        frames(1);
    }
    std::string focused() {
        Button* b = UiSystem::of(engine).focus();
        return b ? b->object().name : "";
    }
    SaveManager& save() { return *SaveManager::GetInstance(engine); }
    // The match's level is recognised by a scene object bearing its name. The result points into
    // the catalogue, not into the scene, so it outlasts the match.
    const LevelCatalog::Level& level() {
        for (const LevelCatalog::Level& l : LevelCatalog::assets().levels)
            if (engine.find(l.name)) return l;
        throw std::runtime_error("no level in the match");
    }

    Engine engine;
};

class MatchSceneTest : public ::testing::Test {};

// Height is left out, because a body's centre need not be at the height of the spawn point: (0, 1,
// 0) and (3, 0, 4) are 5 apart here.
float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(MatchSceneTest, MatchStartMakesALevelAndTwoFightersWhoKnowEachOther) {
    std::vector<std::string> levels;
    // The level depends on the seed, so several seeds are needed to see more than one of them.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MatchRun m(seed);
        m.open();
        const LevelCatalog::Level& l = m.level();
        levels.push_back(l.name);
        BK_Dependencies& p = m.player();
        BK_Dependencies& e = m.enemy();
        EXPECT_EQ(p.object().name, FighterCatalog::assets().match.playerList[0].fighter);
        // Each stands on its level's spawn, not on the scene's defaults.
        EXPECT_LT(flatDistance(p.player->rootPhysics->position(), l.playerSpawn), 0.3f);
        EXPECT_LT(flatDistance(e.player->rootPhysics->position(), l.enemySpawn), 0.3f);
        EXPECT_EQ(m.engine.find("Canvas/StageText")->getComponent<Text>()->text, "STAGE 1");

        EXPECT_TRUE(e.inputs->simpleAI);
        EXPECT_FALSE(p.inputs->simpleAI);
        EXPECT_EQ(e.object().tag, "Enemy");
        EXPECT_FALSE(e.playerCamera->enabled());
        // The sizes are asserted before the first elements are read. Each fighter's head follows
        // the other's head, so the two pointers have to cross.
        ASSERT_EQ(p.controller->headTrackContainer.size(), 1u);
        ASSERT_EQ(e.controller->headTrackContainer.size(), 1u);
        EXPECT_EQ(p.controller->headTrackContainer[0].get(), &e.player->headPhysics->transform());
        EXPECT_EQ(e.controller->headTrackContainer[0].get(), &p.player->headPhysics->transform());

        // The bars show each side's hit points, the enemy's in red.
        auto* pb = m.engine.find("Canvas/PlayerHealth")->getComponent<HealthBar>();
        auto* eb = m.engine.find("Canvas/EnemyHealth")->getComponent<HealthBar>();
        EXPECT_EQ(pb->maxValue(), p.health->playerHealth);
        EXPECT_EQ(eb->maxValue(), e.health->playerHealth);
        EXPECT_EQ(eb->fillColor, CharacterStatsManager::FromHex("FF0016"));

        // The player's camera pulls back as the two separate along x.
        m.frames(5);
        // The distance is the gap along x, capped at 8, plus the camera's own offset: a gap of 3
        // gives 3 plus the offset, a gap of 12 gives 8 plus the offset.
        Camera& cam = *p.playerCamera->followCamera;
        float gap = std::abs(p.player->playerContainer->position().x -
                             e.player->playerContainer->position().x);
        EXPECT_NEAR(cam.transform().position().z,
                    std::min(gap, 8.0f) + p.playerCamera->camZAxisModifier, 0.2f);
    }
    std::sort(levels.begin(), levels.end());
    // unique() only drops neighbours that are equal, hence the sort. Names A, A, B, B, B, C leave
    // three at the front, so the difference is 3; a single level throughout would give 1.
    EXPECT_GT(std::unique(levels.begin(), levels.end()) - levels.begin(), 1) << "always one level";
}

TEST_F(MatchSceneTest, AnEnemysDeathShowsTheWinScreenPaysAndTheNextButtonFightsTheNextStage) {
    MatchRun m;
    m.open();
    // Far more damage than the fighter has hit points, so one blow decides the match.
    m.enemy().health->ReduceHealth(10000);
    m.frames(1);
    EXPECT_TRUE(m.screen("WinScreen").shown());
    EXPECT_FALSE(m.screen("LoseScreen").shown());
    // The prize is read from the manager instead of being written down here, and the text and the
    // savings are checked against it. The 10000 below is what a fresh store starts with.
    int coin = m.gm().coinsWon();
    SceneObject& coins = *m.engine.find("Canvas/WinScreen/ObtainedCoin");
    EXPECT_EQ(coins.getComponent<Text>()->text, std::to_string(coin));
    EXPECT_EQ(coins.getComponent<Animator>()->current(), "Scored");
    EXPECT_EQ(m.save().GetStage(), 2.0f);
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 + coin);

    // No video to show: the notice, and the reward button is gone.
    EXPECT_TRUE(m.press("RewardButton"));
    EXPECT_TRUE(m.screen("FailedNotice").shown());
    EXPECT_EQ(m.engine.find("Canvas/WinScreen/RewardButton"), nullptr);
    EXPECT_TRUE(m.press("CloseButton"));
    EXPECT_FALSE(m.screen("FailedNotice").shown());
    // A video that could not be shown pays nothing, so the savings still hold just the match's own
    // prize.
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000 + coin);

    EXPECT_TRUE(m.press("NextButton"));
    m.frames(1);
    // A new match: its own manager, fighters and screens.
    EXPECT_FALSE(m.gm().winShown());
    EXPECT_FALSE(m.screen("WinScreen").shown());
    EXPECT_GT(m.enemy().health->playerHealth, 0);
    EXPECT_EQ(m.engine.find("Canvas/StageText")->getComponent<Text>()->text, "STAGE 2");
    EXPECT_TRUE(m.gm().playerGO && m.gm().enemyGO);
}

TEST_F(MatchSceneTest, TheWinScreenIsPlayedWithAGamepad) {
    MatchRun m;
    m.engine.system<Input>()->plugPad(1);
    m.open();
    // Both buttons would act on a focused control. During the fight they must leave the focus
    // empty, or the pad would steer the interface and the fighter at once.
    m.tap(PadButton::A);
    m.tap(PadButton::DPadDown);
    EXPECT_EQ(m.focused(), "") << "nothing to focus during the fight";
    m.enemy().health->ReduceHealth(10000);
    m.frames(1);
    ASSERT_TRUE(m.screen("WinScreen").shown());
    EXPECT_EQ(m.focused(), "NextButton");
    m.tap(PadButton::DPadDown);
    EXPECT_EQ(m.focused(), "RewardButton");
    // No video: the notice over the screen takes the focus; closing it gives
    // the screen its first button back.
    m.tap(PadButton::A);
    EXPECT_TRUE(m.screen("FailedNotice").shown());
    EXPECT_EQ(m.focused(), "CloseButton");
    m.tap(PadButton::A);
    EXPECT_FALSE(m.screen("FailedNotice").shown());
    EXPECT_EQ(m.focused(), "NextButton");
    m.tap(PadButton::DPadDown);
    EXPECT_EQ(m.focused(), "WinMenuButton") << "the reward button is gone";
    // Up leads from the menu button back to NextButton, past the place of the removed reward
    // button, and A then presses it.
    m.tap(PadButton::DPadUp);
    m.tap(PadButton::A);
    m.frames(1); // the next match starts
    EXPECT_EQ(m.engine.find("Canvas/StageText")->getComponent<Text>()->text, "STAGE 2");
    EXPECT_FALSE(m.screen("WinScreen").shown());
    EXPECT_EQ(m.focused(), "");
}

TEST_F(MatchSceneTest, ThePlayersDeathShowsTheLoseScreenAndTheStageIsFoughtAgain) {
    MatchRun m;
    m.open();
    // The first result stands: once the player has lost, the enemy's death must neither bring up
    // the win screen nor pay coins nor raise the stage.
    m.player().health->ReduceHealth(10000);
    m.frames(3);
    EXPECT_TRUE(m.screen("LoseScreen").shown());
    EXPECT_FALSE(m.screen("WinScreen").shown());
    // Its body going limp later changes nothing.
    m.enemy().health->ReduceHealth(10000);
    m.frames(3);
    EXPECT_FALSE(m.screen("WinScreen").shown());
    EXPECT_EQ(m.save().GetStage(), 1.0f);
    EXPECT_EQ(m.save().GetOwnedMoney(), 10000);
    // Another blow to the beaten player must not disturb the lose screen either; its retry button
    // still has to work.
    m.player().health->ReduceHealth(10000);
    m.frames(1);
    EXPECT_TRUE(m.press("RetryButton"));
    m.frames(1);
    EXPECT_FALSE(m.gm().loseShown());
    EXPECT_EQ(m.engine.find("Canvas/StageText")->getComponent<Text>()->text, "STAGE 1");
}

TEST_F(MatchSceneTest, TheBarsTheStageAndTheResultScreensNeverOverlapAtAnySize) {
    // The manager belongs to an engine: ask for it once the match's exists.
    MatchRun m;
    SaveManager* save = SaveManager::GetInstance(m.engine);
    ASSERT_NE(save, nullptr);
    // A stage of three digits makes the label longer than in an ordinary early match, which is the
    // harder case for the layout. It is set before open() because the label is made with the
    // match.
    save->SetStage(125);
    m.open();
    // With and without the advertising banner's strip at the bottom.
    auto checkAll = [&](const char* state) {
        for (bool banner : {false, true}) {
            AdsOverlay::of(m.engine).showBanner(banner);
            // The last size is upright, where the bars have the least width to share.
            for (Vec2 size : {Vec2(640, 360), Vec2(1280, 720), Vec2(1920, 1080), Vec2(360, 640)}) {
                SCOPED_TRACE(std::string(state) + (banner ? " over the banner" : "") + " at " +
                             std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
                for (const std::string& f : test::layoutFaults(m.engine, size)) ADD_FAILURE() << f;
            }
        }
        AdsOverlay::of(m.engine).showBanner(false);
    };
    checkAll("the fight");
    m.gm().ShowWin();
    checkAll("won");
    m.gm().ShowFailed(true);
    checkAll("no video");
    // The notice is closed before NextButton is pressed, and the lose screen is then checked in a
    // new match, without the win screen beneath it.
    m.gm().ShowFailed(false);
    m.press("NextButton");
    m.frames(1);
    m.gm().ShowLose();
    checkAll("lost");
}

TEST_F(MatchSceneTest, AFifthStageBringsABossThatIsHeavierAndHasItsHitPointsHalved) {
    // The manager belongs to an engine: ask for it once the match's exists.
    MatchRun m;
    SaveManager* s = SaveManager::GetInstance(m.engine);
    ASSERT_NE(s, nullptr);
    // Stage and enemy level decide which enemy is made and how strong it is, so both are stored
    // before the scene opens.
    s->SetStage(5);
    s->SetEnemyLevel(1);
    m.open();
    const FighterCatalog& c = FighterCatalog::assets();
    BK_Dependencies& e = m.enemy();
    // The enemy object carries its fighter's name, which leads back to its entry in the boss list.
    // A null here means that an ordinary enemy was made.
    const FighterCatalog::Entry* boss = nullptr;
    for (const FighterCatalog::Entry& b : c.match.bossList)
        if (b.fighter == e.object().name) boss = &b;
    ASSERT_NE(boss, nullptr) << e.object().name << " is no boss";
    const FighterCatalog::Look& look = *c.find(boss->fighter);

    // The player's same four parts serve as the measure of an ordinary body, so the check does not
    // depend on the masses in the rig. It needs a default player whose own mass factor is 1.
    float mass = 0, ordinary = 0;
    for (const Handle<RigidBody>& b : {e.player->rootPhysics, e.player->bodyUpperPhysics,
                                       e.player->headPhysics, e.player->legLeftPhysics})
        mass += b->mass();
    BK_Dependencies& p = m.player();
    for (const Handle<RigidBody>& b : {p.player->rootPhysics, p.player->bodyUpperPhysics,
                                       p.player->headPhysics, p.player->legLeftPhysics})
        ordinary += b->mass();
    EXPECT_NEAR(mass, ordinary * look.mass, 1e-3f);

    // A boss may have several stat sets, so the expected values use the one that was drawn. With a
    // bonusHp of 50 the hit points are (101 + 50) / 2 = 75.5; with a bonusDmg of 4 the head damage
    // is (20.2 + 4) / 2 = 12.1.
    int chosen = e.object().getComponent<CharacterStatsManager>()->chosenStats();
    float hp = (100 * 1.01f + boss->stats[std::size_t(chosen)].bonusHp) / 2;
    EXPECT_NEAR(e.health->playerHealth, hp, 1e-3f);
    EXPECT_NEAR(e.controller->headDamage,
                (20 * 1.01f + boss->stats[std::size_t(chosen)].bonusDmg) / 2, 1e-4f);
}

// Where every part of both fighters is after a few seconds of the autopilot's match.
std::vector<Vec3> fingerprint(std::uint64_t seed) {
    MatchRun m(seed, true);
    m.open();
    m.frames(250);
    std::vector<Vec3> out;
    for (BK_Dependencies* d : {&m.player(), &m.enemy()})
        for (const Handle<RigidBody>& b :
             {d->player->rootPhysics, d->player->headPhysics, d->player->handLeftPhysics,
              d->player->handRightPhysics, d->player->footLeftPhysics, d->player->footRightPhysics})
            out.push_back(b->position());
    return out;
}

TEST_F(MatchSceneTest, TheSameSeedPlaysTheSameMatch) {
    // Compared exactly, without a tolerance: the smallest difference in the order of steps or
    // random draws grows over a fight. Seed 12 shows that the seed matters at all.
    std::vector<Vec3> a = fingerprint(11), b = fingerprint(11), c = fingerprint(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Where each part of both fighters lands in the main camera's picture:
// viewport x and y, and the depth in front of the camera. A fighter put away
// (an enemy that fell off dead) is drawn no more and not asked for.
std::vector<Vec3> inPicture(MatchRun& m) {
    const Camera& cam = *Camera::main(m.engine);
    std::vector<Vec3> out;
    for (BK_Dependencies* d : {&m.player(), &m.enemy()})
        if (d->object().activeInHierarchy())
            for (const RigidBody* b : d->player->partBodies())
                out.push_back(cam.worldToViewportPoint(b->position()));
    return out;
}

// An empty list counts as in the picture, so callers also have to check how many points they got.
bool allInPicture(const std::vector<Vec3>& points) {
    return std::all_of(points.begin(), points.end(), [](const Vec3& v) {
        return v.z > 0.5f && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    });
}

TEST_F(MatchSceneTest, TheResultScreensShowBothFighters) {
    enum class End { PlayerWins, EnemyWins, Played };
    struct Case {
        const char* name;
        std::uint64_t seed;
        End end;
    };
    // Seed 2 fights on the open rooftop. The follow camera looks over a
    // fighter who comes close in front of it; seeds 3 and 9 are whole
    // autoplayed matches, however they end.
    const Case cases[] = {
        {"the enemy beaten close under the camera", 2, End::PlayerWins},
        {"the player beaten, the enemy close under the camera", 2, End::EnemyWins},
        {"an autoplayed match", 3, End::Played},
        {"another autoplayed match", 9, End::Played},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchRun m(c.seed, c.end == End::Played);
        m.open();
        if (c.end == End::Played) {
            // Up to the lab's 180 s cap on a match.
            for (int i = 0; i < 11000 && !m.gm().winShown() && !m.gm().loseShown(); ++i)
                m.frames(1);
        } else {
            m.frames(25);
            Vec3 p = m.player().player->playerContainer->position();
            m.enemy().player->playerContainer->transform().setPosition(p + Vec3(1, 0, 4.5f));
            m.frames(2);
            // Makes sure the setup is a hard one: if the follow camera already showed both
            // fighters, the check after the result would prove nothing.
            ASSERT_FALSE(allInPicture(inPicture(m))) << "the follow camera has both in view";
            (c.end == End::PlayerWins ? m.enemy() : m.player()).health->ReduceHealth(10000);
            m.frames(1);
        }
        // 11000 frames are 220 s of game time; an autoplayed match still undecided by then stops
        // here.
        ASSERT_TRUE(m.gm().winShown() || m.gm().loseShown());
        // Three seconds for the camera to reach its view of the result and for the bodies to
        // settle.
        m.frames(150);
        std::vector<Vec3> seen = inPicture(m);
        // One fighter may have been put away, so the parts of a single fighter are enough; with
        // both present there are twice as many.
        EXPECT_GE(seen.size(), BK_Player::kPartCount);
        EXPECT_TRUE(allInPicture(seen));
    }
}

TEST_F(MatchSceneTest, WeaponsDropInFromAboveAroundTheFightWhereverItHasMoved) {
    MatchRun m(3);
    m.open();
    m.frames(50);
    // The fight carried off to one side of the stage.
    for (BK_Dependencies* d : {&m.player(), &m.enemy()}) {
        Transform& t = d->object().transform();
        // Both fighters move by the same 4 m, so the middle of the fight moves with them while
        // their distance stays as it was.
        t.setPosition(t.position() + Vec3(4, 0, 0));
    }
    m.frames(2);
    WeaponSpawner& spawner = *m.engine.findComponent<WeaponSpawner>();
    const Camera& cam = *Camera::main(m.engine);
    int watched = 0;
    for (int k = 0; k < 40; ++k) {
        // Taken again for every drop, as the fighters go on moving while earlier weapons are
        // watched.
        const Vec3 mid = 0.5f * (m.player().player->rootPhysics->position() +
                                 m.enemy().player->rootPhysics->position());
        spawner.DoSpawnWeapon();
        SceneObject& w = *spawner.lastWeapon();
        // Measured from the fight, not from the stage: with the middle at x = 4, a weapon at x =
        // 1.5 is 2.5 m off and is not watched below.
        const float off = w.transform().position().x - mid.x;
        EXPECT_GE(off, -10.2f);
        EXPECT_LE(off, 11.2f);
        // Only drops within 2 m are sure to belong in the picture, and two of them are enough. The
        // others are removed so that forty weapons do not pile up among the fighters.
        if (std::abs(off) > 2 || watched >= 2) {
            m.engine.destroy(w);
            m.frames(1);
            continue;
        }
        // One dropped over the fight comes down from above into the picture.
        ++watched;
        // Being in the picture counts only after the weapon has been above its upper edge, so one
        // that simply appears in view does not pass. It has 100 frames, two seconds, to come down.
        bool above = false, seen = false;
        for (int i = 0; i < 100 && !seen; ++i) {
            m.frames(1);
            Vec3 v = cam.worldToViewportPoint(w.transform().position());
            above = above || v.y > 1;
            seen = above && v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
        }
        EXPECT_TRUE(seen) << "a drop " << off << " m from the fight";
    }
    // Without this the test would pass even if no drop had come close enough to be watched.
    EXPECT_GT(watched, 0);
}

} // namespace
} // namespace bk::test
