#include "content/MainMenuScene.h"

#include <gtest/gtest.h>

#include <string>

#include "content/MatchScene.h"
#include "content/ShopCatalog.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/MainMenuManager.h"
#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace bk::test {
namespace {

constexpr double kFrame = 0.02;

// The menu and the match in an engine of their own, on the shared store.
struct MenuRun {
    MenuRun() {
        CointainerManager::ProvideToFighters();
        GameManager::ProvideToFighters();
        engine.addSystem<Input>();
        PhysicsWorld::of(engine);
        UiSystem::of(engine);
        MainMenuScene::registerScene(engine);
        MatchScene::registerScene(engine);
    }
    void open() {
        engine.loadScene(MainMenuScene::kBuildIndex);
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    bool press(const char* name) {
        bool took = UiSystem::of(engine).click(name);
        frames(1);
        return took;
    }
    void tapKey(Key k) {
        Input& in = *engine.system<Input>();
        in.setKey(k, true);
        frames(1);
        in.setKey(k, false);
        frames(1);
    }
    CanvasGroup& screen(const std::string& name) {
        return *engine.find("Canvas/" + name)->getComponent<CanvasGroup>();
    }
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
    SaveManager& save() { return *SaveManager::GetInstance(); }

    Engine engine;
};

class MainMenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::useInMemory(); }
};

TEST_F(MainMenuSceneTest, AFreshInstallShowsTheMenuTenThousandCoinsAndTheFirstFighterChosen) {
    MenuRun m;
    m.open();
    EXPECT_TRUE(m.screen("MainScreen").shown());
    EXPECT_FALSE(m.screen("ShopScreen").shown());
    EXPECT_EQ(m.text("Canvas/Gold/Amount"), "10000");
    EXPECT_EQ(m.text("Canvas/MainScreen/StageText"), "STAGE 1");
    EXPECT_EQ(m.text("Canvas/SpinScreen/Tickets"), "8/8");
    ASSERT_TRUE(m.press("ShopButton"));
    EXPECT_TRUE(m.screen("ShopScreen").shown());
    EXPECT_FALSE(m.screen("MainScreen").shown());
    EXPECT_EQ(m.shownCard(), "card0 fighter0");
    EXPECT_EQ(m.text("Canvas/ShopScreen/Card0/Name"), "ROOKIE");
    EXPECT_TRUE(m.engine.find("Canvas/ShopScreen/Card0/Chosen")) << "the first fighter is chosen";
    EXPECT_FALSE(m.engine.find("Canvas/ShopScreen/Card0/PickButton/Lock"))
        << "the first fighter is owned";
    EXPECT_EQ(KeyValueStore::shared().getInt(ShopCatalog::assets().cards[0].key, 0), 1);
}

TEST_F(MainMenuSceneTest, NextAndPreviousWrapAroundByButtonAndByArrowKey) {
    MenuRun m;
    m.open();
    m.press("ShopButton");
    int n = int(ShopCatalog::assets().cards.size());
    ASSERT_GE(n, 3);
    m.press("PrevButton");
    EXPECT_EQ(m.shop().shownFighter(), n - 1);
    EXPECT_EQ(m.shownCard(), "card" + std::to_string(n - 1) + " fighter" + std::to_string(n - 1));
    m.press("NextButton");
    EXPECT_EQ(m.shownCard(), "card0 fighter0");
    m.tapKey(Key::Right);
    EXPECT_EQ(m.shownCard(), "card1 fighter1");
    m.tapKey(Key::Left);
    m.tapKey(Key::Left);
    EXPECT_EQ(m.shownCard(), "card" + std::to_string(n - 1) + " fighter" + std::to_string(n - 1));
    EXPECT_EQ(m.focused(), "ShopBackButton") << "the arrows browse; the focus stays";
}

} // namespace
} // namespace bk::test
