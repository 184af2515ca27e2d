/*
 * Pins down which manager GetInstance answers with through an engine's life: one already in a
 * scene, one made on demand, or none after quit. Creation, scene loads and frames are run in a set
 * order, because a manager may be asked for before its own creation step, and because start steps
 * need a frame. The value each manager carries tells which one won when several were built.
 */
#include "game/Singleton.h"

#include <gtest/gtest.h>

#include "game/CointainerManager.h"

namespace bk {
namespace {

class TestManager : public Singleton<TestManager> {
public:
    int value = 0;
};

// A manager that survives scene loads, as the settings manager does.
class KeptManager : public Singleton<KeptManager> {
public:
    int value = 0;
    // Marking happens in the start step, not at creation, so a test must run a frame after the
    // load before it can expect this manager to survive the next one.
    void onStart() override { engine().markPersistent(object()); }
};

// Counts by name over all loaded scenes, so a stray object is found even outside the active scene.
int objectsNamed(Engine& e, const std::string& name) {
    int n = 0;
    for (Scene* s : e.loadedScenes())
        for (auto& o : s->objects()) n += o->name == name;
    return n;
}

TEST(Singleton, CreatesOneObjectNamedAfterTheTypeWhenNoneExists) {
    Engine e;
    TestManager* a = TestManager::GetInstance(e);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object().name, "TestManager");
    EXPECT_EQ(TestManager::GetInstance(e), a);
    EXPECT_EQ(objectsNamed(e, "TestManager"), 1);
    // The made object is ordinary: a scene load takes it away.
    EXPECT_EQ(&a->object().scene(), &e.activeScene());
}

// Asker is created first, so it asks while TestManager has not had its creation step. GetInstance
// has to find the component in the scene; making a new one would give value 0 instead of 7 and
// leave an object named TestManager. The manager's later creation step must then recognise itself
// as the instance and not as a duplicate.
TEST(Singleton, AskedBeforeItsCreationStepAnswersTheScenesManager) {
    Engine e;
    TestManager* seen = nullptr;
    struct Asker : Component {
        TestManager** seen;
        explicit Asker(TestManager** s) : seen(s) {}
        void onCreate() override { *seen = TestManager::GetInstance(engine()); }
    };
    e.registerScene(2, "Match", [&](Scene& s) {
        s.createObject("Asker").addComponent<Asker>(&seen); // created first
        s.createObject("Managers").addComponent<TestManager>().value = 7;
    });
    e.loadScene(2);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->value, 7);
    e.frame(0.02);
    EXPECT_EQ(TestManager::GetInstance(e), seen);
    EXPECT_NE(e.find("Managers"), nullptr); // its own creation step destroyed nothing
    EXPECT_EQ(objectsNamed(e, "TestManager"), 0);
}

// The first manager created keeps the role. The second goes with its object and that object's
// children, so nothing that must outlive it belongs on a manager's object.
TEST(Singleton, ADuplicateLosesItsWholeObject) {
    Engine e;
    e.registerScene(1, "Menu", [&](Scene& s) {
        SceneObject& first = s.createObject("First");
        first.addComponent<TestManager>().value = 1;
        SceneObject& second = s.createObject("Second");
        second.addComponent<TestManager>().value = 2;
        second.createChild("Child");
    });
    e.loadScene(1);
    e.frame(0.02);
    EXPECT_EQ(TestManager::GetInstance(e)->value, 1);
    EXPECT_NE(e.find("First"), nullptr);
    EXPECT_EQ(e.find("Second"), nullptr);
    EXPECT_EQ(e.find("Second/Child"), nullptr);
}

TEST(Singleton, AfterItsSceneIsUnloadedTheNextScenesManagerAnswers) {
    Engine e;
    int next = 1;
    e.registerScene(2, "Match", [&](Scene& s) {
        s.createObject("GM").addComponent<TestManager>().value = next++;
    });
    e.loadScene(2);
    TestManager* old = TestManager::GetInstance(e);
    // The raw pointer dangles once the scene is reloaded, so the handle is what tells that the old
    // manager is gone. The counter gives the two builds values 1 and 2, which shows that the
    // answer comes from the new scene.
    Handle<TestManager> oldHandle(old);
    EXPECT_EQ(old->value, 1);
    e.loadScene(2);
    EXPECT_FALSE(oldHandle);
    ASSERT_NE(TestManager::GetInstance(e), nullptr);
    EXPECT_EQ(TestManager::GetInstance(e)->value, 2);
}

// The reverse of an ordinary manager's fate: since the first one outlives its scene, the one built
// by the next scene counts as the duplicate and loses its object.
TEST(Singleton, ASurvivorKeepsItsRoleAndTheNewcomerGoes) {
    Engine e;
    e.registerScene(1, "Menu", [&](Scene& s) {
        s.createObject("Settings").addComponent<KeptManager>().value = 1;
    });
    e.registerScene(2, "Match", [&](Scene& s) {
        s.createObject("Settings2").addComponent<KeptManager>().value = 2;
    });
    e.loadScene(1);
    e.frame(0.02); // start marks it to survive
    e.loadScene(2);
    e.frame(0.02);
    ASSERT_NE(KeptManager::GetInstance(e), nullptr);
    EXPECT_EQ(KeptManager::GetInstance(e)->value, 1);
    EXPECT_EQ(e.find("Settings2"), nullptr);
    EXPECT_NE(e.find("Settings"), nullptr);
}

// Unlike a duplicate, a removed instance leaves its object standing, so other components on it are
// kept.
TEST(Singleton, RemoveInstanceTakesTheComponentOnly) {
    Engine e;
    SceneObject& o = e.createObject("Holder");
    o.addComponent<TestManager>();
    TestManager::RemoveInstance(e);
    e.frame(0.02);
    EXPECT_NE(e.find("Holder"), nullptr);
    EXPECT_EQ(o.getComponent<TestManager>(), nullptr);
    TestManager* fresh = TestManager::GetInstance(e); // searches again, finds none, makes one
    EXPECT_EQ(fresh->object().name, "TestManager");
}

TEST(Singleton, AfterQuitAnswersNoneAndMakesNothing) {
    {
        Engine e;
        TestManager::GetInstance(e);
        e.quit();
        // Callers must be ready for null here: during shutdown a manager is not made anew, whether
        // it existed before, as TestManager did, or was never asked for, as CointainerManager was
        // not.
        EXPECT_EQ(TestManager::GetInstance(e), nullptr);
        EXPECT_EQ(CointainerManager::GetInstance(e), nullptr); // quit reached it only if it existed
        EXPECT_EQ(objectsNamed(e, "CointainerManager"), 0);
    }
    // The next run of the game (a new engine) starts afresh.
    Engine again;
    EXPECT_NE(TestManager::GetInstance(again), nullptr);
}

// A holder made on demand has no references set, so its users have to test the members and not
// just the pointer.
TEST(Singleton, AMissingContainerHolderIsAnEmptyOne) {
    Engine e;
    CointainerManager* c = CointainerManager::GetInstance(e);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->weaponContainer);
    EXPECT_FALSE(c->resetPos);
    EXPECT_TRUE(c->weaponList.empty());
}

} // namespace
} // namespace bk
