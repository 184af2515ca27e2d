/*
 * Checks that two games in one process stay apart in what they reach through calls that take an
 * engine, such as managers, store, layer names, joysticks and generated meshes. GameRun gives each
 * engine the same set-up, so both hold objects under the same names and a mix-up has something to
 * hit. The first test puts unlike values into the two engines and reads them back from each side.
 * The second quits and then destroys one engine and goes on using the other.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/GameLayers.h"
#include "fighter/FighterLinks.h"
#include "fighter/weapons/BK_Stain.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdsService.h"
#include "platform/services/LocalAdsService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

namespace bk {
namespace {

// A run of the game in an engine of its own: its store in memory, its
// fighters linked to its own managers, and a stick on its interface.
struct GameRun {
    explicit GameRun(std::uint64_t seed) : engine(seed) {
        KeyValueStore::useInMemory(engine);
        CointainerManager::ProvideToFighters(engine);
        GameManager::ProvideToFighters(engine);
        UiSystem::of(engine);
        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        stick = &engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();
    }
    Engine engine;
    // Points at a component that lives in the engine above, so it is good only as long as this run
    // is.
    Joystick* stick = nullptr;
};

TEST(TwoEngines, EachKeepsItsOwnLayersManagersStoreLinksStickAndCaches) {
    GameRun a(1), b(2);

    // Layer names.
    defineGameLayers(a.engine);
    // The same layer index gets another name here, so a name table common to both engines would
    // fail at least one of the four lookups below. An unknown name gives -1.
    b.engine.layers.define(GameLayers::kGround, "Lava");
    EXPECT_EQ(a.engine.layers.nameToLayer("Ground"), GameLayers::kGround);
    EXPECT_EQ(a.engine.layers.nameToLayer("Lava"), -1);
    EXPECT_EQ(b.engine.layers.nameToLayer("Lava"), GameLayers::kGround);
    EXPECT_EQ(b.engine.layers.nameToLayer("Brawlkin"), -1);

    // The managers and the store under them.
    SaveManager* saveA = SaveManager::GetInstance(a.engine);
    SaveManager* saveB = SaveManager::GetInstance(b.engine);
    ASSERT_TRUE(saveA && saveB);
    EXPECT_NE(saveA, saveB);
    EXPECT_EQ(&saveA->engine(), &a.engine);
    // The stages differ so that a common store would show the later write, 9, on both sides.
    saveA->SetStage(4);
    saveB->SetStage(9);
    EXPECT_EQ(SaveManager::GetInstance(a.engine)->GetStage(), 4.0f);
    // Reading the key straight from the store, with 1 as the default, shows that SetStage wrote
    // through to it: 9 cannot come from the default.
    EXPECT_EQ(KeyValueStore::shared(b.engine).getFloat("STAGEKEY", 1), 9.0f);

    // The fighters' links reach their own engine's container holder.
    SceneObject& reset = a.engine.createObject("Reset");
    CointainerManager::GetInstance(a.engine)->resetPos = &reset.transform();
    EXPECT_EQ(FighterLinks::of(a.engine).containers().resetPos.get(), &reset.transform());
    EXPECT_FALSE(FighterLinks::of(b.engine).containers().resetPos);

    // The joystick registry.
    EXPECT_EQ(Joystick::find(a.engine, "Movement"), a.stick);
    EXPECT_EQ(Joystick::find(b.engine, "Movement"), b.stick);
    a.stick->drive({1, 0});
    EXPECT_GT(Joystick::Horizontal(a.engine, "Movement"), 0.9f);
    EXPECT_EQ(Joystick::Horizontal(b.engine, "Movement"), 0.0f);

    // The advertising service.
    AdsService::install(a.engine,
                        std::make_unique<LocalAdsService>(a.engine, LocalAdsService::Fill::Fill));
    EXPECT_NE(dynamic_cast<LocalAdsService*>(&AdsService::current(a.engine)), nullptr);
    // Nothing was installed in b, yet it still has a current service to refer to, of another type.
    EXPECT_EQ(dynamic_cast<LocalAdsService*>(&AdsService::current(b.engine)), nullptr);

    // Generated meshes: shared within an engine, made apart for each.
    EXPECT_EQ(Mesh::box(a.engine, Vec3(1)), Mesh::box(a.engine, Vec3(1)));
    EXPECT_NE(Mesh::box(a.engine, Vec3(1)), Mesh::box(b.engine, Vec3(1)));

    // A stain goes into its own engine's container, whichever engine made the last.
    Transform& stainsA = a.engine.createObject("Stain_Container").transform();
    Transform& stainsB = b.engine.createObject("Stain_Container").transform();
    // The order a, b, a matters: a container remembered from the last stain would put the third
    // one under b, giving counts of 1 and 2 instead of 2 and 1.
    for (GameRun* r : {&a, &b, &a}) r->engine.createObject("Stain").addComponent<BK_Stain>();
    EXPECT_EQ(stainsA.childCount(), 2u);
    EXPECT_EQ(stainsB.childCount(), 1u);
}

TEST(TwoEngines, OneQuittingOrGoneLeavesTheOtherWhole) {
    // Held by pointer so that this engine can be destroyed in the middle of the test while b lives
    // on.
    auto a = std::make_unique<GameRun>(1);
    GameRun b(2);
    SaveManager::GetInstance(a->engine)->SetOwnedMoney(5);
    SaveManager::GetInstance(b.engine)->SetOwnedMoney(7);

    a->engine.quit();
    EXPECT_EQ(SaveManager::GetInstance(a->engine), nullptr) << "a quitting game makes no manager";
    ASSERT_NE(SaveManager::GetInstance(b.engine), nullptr);

    a.reset();
    EXPECT_EQ(SaveManager::GetInstance(b.engine)->GetOwnedMoney(), 7);
    EXPECT_EQ(Joystick::find(b.engine, "Movement"), b.stick);
    SceneObject& reset = b.engine.createObject("Reset");
    CointainerManager::GetInstance(b.engine)->resetPos = &reset.transform();
    EXPECT_EQ(FighterLinks::of(b.engine).containers().resetPos.get(), &reset.transform());
}

} // namespace
} // namespace bk
