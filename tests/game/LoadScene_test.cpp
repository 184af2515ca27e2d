#include "game/LoadScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LoadingMainMenu.h"
#include "game/LoadingProcess.h"
#include "game/MusicManager.h"
#include "game/SaveManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Slider.h"

namespace bk {
namespace {

constexpr float kFrame = 0.02f;

// One second of sound, 44100 samples at 44100 a second. The source loops it, so it is still
// playing after several seconds.
std::shared_ptr<const AudioClip> tune() {
    return std::make_shared<AudioClip>("tune", std::vector<float>(44100, 0.1f), 44100);
}

// Every scene of the game as a stand-in: each one brings its music player
// (as the start-up scene and the menu do) and a scene changer; on a fresh
// in-memory store.
struct Game {
    Engine engine;
    std::vector<std::string> opened;
    Slider* bar = nullptr;

    void player(Scene& s) {
        SceneObject& o = s.createObject("Music");
        // music() finds players by this tag, so an extra one left alive is counted.
        o.tag = "Music";
        o.addComponent<MusicManager>();
        AudioSource& src = o.addComponent<AudioSource>();
        src.clip = tune();
        src.loop = true;
        src.spatial = false;
        src.playOnStart = true;
    }
    Game() {
        KeyValueStore::useInMemory(engine);
        engine.registerScene(0, "Start-up", [this](Scene& s) {
            opened.push_back("Start-up");
            bar = &s.createObject("Bar").addComponent<Slider>();
            s.createObject("Loading").addComponent<LoadingMainMenu>().loadingSlider = bar;
            player(s);
        });
        engine.registerScene(1, "Menu", [this](Scene& s) {
            opened.push_back("Menu");
            s.createObject("Changer").addComponent<LoadScene>();
            player(s);
        });
        // Has no player of its own, so a return from here tests that the earlier one was carried
        // along.
        engine.registerScene(2, "Match", [this](Scene& s) {
            opened.push_back("Match");
            s.createObject("Changer").addComponent<LoadScene>();
        });
        engine.registerScene(3, LoadScene::kLoadingSceneName, [this](Scene& s) {
            opened.push_back("Loading");
            s.createObject("Process").addComponent<LoadingProcess>();
        });
    }
    // Looked up on each call, because the changer belongs to its scene and the next scene brings
    // another. It is dereferenced unchecked, so the open scene must have one.
    LoadScene& changer() { return *engine.findComponent<LoadScene>(); }
    std::vector<AudioSource*> music() {
        std::vector<AudioSource*> out;
        for (SceneObject* o : engine.findAllWithTag("Music"))
            out.push_back(o->getComponent<AudioSource>());
        return out;
    }
    // Frames until the scene named is open, at most a second's worth.
    int framesUntil(const std::string& scene) {
        // Counts from 1, so a result above zero means the scene opened and -1 means it did not.
        for (int i = 1; i <= 50; ++i) {
            engine.frame(kFrame);
            if (engine.activeScene().name() == scene) return i;
        }
        return -1;
    }
};

class LoadSceneTest : public ::testing::Test {};

TEST_F(LoadSceneTest, TheStartUpBarFillsAQuarterASecondAndTheMenuOpensAfterFourSeconds) {
    Game g;
    g.engine.loadScene(0);
    // Half of the four seconds gives a bar at 0.5. A frame adds 0.005, so the tolerance allows for
    // about four frames.
    g.engine.run(2.0, kFrame);
    EXPECT_NEAR(g.bar->value(), 0.5f, 0.02f);
    EXPECT_EQ(g.engine.activeScene().name(), "Start-up");
    // Brings the total to 4.1 seconds, just past the change to the menu.
    g.engine.run(2.1, kFrame);
    EXPECT_EQ(g.engine.activeScene().name(), "Menu");
}

TEST_F(LoadSceneTest, EveryChangeGoesThroughTheLoadingSceneToTheSceneSaved) {
    Game g;
    g.engine.loadScene(1);
    g.engine.frame(kFrame);
    g.changer().LoadSceneString(2);
    EXPECT_EQ(SaveManager::GetInstance(g.engine)->GetChoosenScene(), 2);
    // The request sets this target at once, before the loading scene has opened.
    EXPECT_EQ(g.engine.settings.targetFrameRate, 200);
    EXPECT_EQ(g.engine.settings.vSyncCount, 0);
    EXPECT_GT(g.framesUntil("Match"), 0);
    EXPECT_EQ(g.opened, (std::vector<std::string>{"Menu", "Loading", "Match"}));
    g.changer().LoadSceneString(1);
    EXPECT_GT(g.framesUntil("Menu"), 0);
    EXPECT_EQ(g.opened.back(), "Menu");
    EXPECT_EQ(g.opened[g.opened.size() - 2], "Loading");
}

TEST_F(LoadSceneTest, ASavedSceneThatDoesNotExistLeavesTheLoadingSceneOnScreen) {
    Game g;
    g.engine.loadScene(1);
    g.engine.frame(kFrame);
    // No scene is registered under 7, so the loading scene has nothing to go on to.
    g.changer().LoadSceneString(7);
    // Match never opens, so this runs all 50 frames and gives a wrong change time to happen.
    EXPECT_EQ(g.framesUntil("Match"), -1);
    EXPECT_EQ(g.engine.activeScene().name(), LoadScene::kLoadingSceneName);
}

TEST_F(LoadSceneTest, OneMusicPlayerPlaysOnThroughEveryScene) {
    Game g;
    g.engine.loadScene(0);
    g.engine.frame(kFrame);
    // ASSERT guards the [0] below, which needs a player to be there.
    ASSERT_EQ(g.music().size(), 1u);
    AudioSource* first = g.music()[0];
    EXPECT_TRUE(first->isPlaying());
    // The handle empties if its object is destroyed, so it tells the surviving player from a
    // replacement.
    Handle<AudioSource> kept(first);
    g.engine.run(4.2, kFrame); // into the menu, which brings a player of its own
    EXPECT_EQ(g.engine.activeScene().name(), "Menu");
    ASSERT_EQ(g.music().size(), 1u) << "the menu's own player removed itself";
    EXPECT_EQ(g.music()[0], kept.get());
    g.changer().LoadSceneString(2);
    g.framesUntil("Match");
    g.changer().LoadSceneString(1);
    g.framesUntil("Menu");
    g.engine.frame(kFrame); // the menu's own player starts, and goes
    ASSERT_TRUE(kept);
    EXPECT_EQ(g.music().size(), 1u) << "coming back from a match starts no second player";
    EXPECT_TRUE(kept->isPlaying());
}

} // namespace
} // namespace bk
