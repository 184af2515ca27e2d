#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bk {
namespace {

// Writes every hook it gets into a shared journal as "name:hook".
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    int count(const std::string& s) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), s));
    }
    int indexOf(const std::string& s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
};

class Recorder : public Component {
public:
    Recorder(Journal& j, std::string n) : j_(j), n_(std::move(n)) {}
    void onCreate() override { j_.add(n_ + ":create"); }
    void onStart() override { j_.add(n_ + ":start"); }
    void onEnable() override { j_.add(n_ + ":enable"); }
    void onDisable() override { j_.add(n_ + ":disable"); }
    void onFixedStep() override { j_.add(n_ + ":fixed"); }
    void onFrame() override { j_.add(n_ + ":frame"); }
    void onAfterFrame() override { j_.add(n_ + ":after"); }
    void onDestroy() override { j_.add(n_ + ":destroy"); }
    void onQuit() override { j_.add(n_ + ":quit"); }
    const std::string& name() const { return n_; }

private:
    Journal& j_;
    std::string n_;
};

TEST(Engine, TemplateCreatesEveryComponentBeforeAnyStartsAndStartsBeforeFirstStep) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    Template tpl = [&](SceneObject& root) {
        root.name = "Fighter";
        root.addComponent<Recorder>(j, "a");
        SceneObject& child = root.createChild("Part");
        child.addComponent<Recorder>(j, "b");
        // Nothing is created while the template is still being built.
        EXPECT_TRUE(j.lines.empty());
        root.addComponent<Recorder>(j, "c");
    };
    e.instantiate(tpl);
    // Creation ran at once, for all three, before any enable.
    ASSERT_GE(j.lines.size(), 6u);
    for (const char* n : {"a", "b", "c"}) {
        EXPECT_LT(j.indexOf(std::string(n) + ":create"), j.indexOf("a:enable"));
        EXPECT_EQ(j.count(std::string(n) + ":start"), 0);
    }
    e.frame(0.02);
    for (const char* n : {"a", "b", "c"}) {
        std::string s = n;
        EXPECT_LT(j.indexOf(s + ":start"), j.indexOf(s + ":fixed"));
        EXPECT_LT(j.indexOf(s + ":fixed"), j.indexOf(s + ":frame"));
        EXPECT_LT(j.indexOf(s + ":frame"), j.indexOf(s + ":after"));
        EXPECT_EQ(j.count(s + ":start"), 1);
    }
    // Every start precedes every fixed step.
    EXPECT_LT(j.indexOf("c:start"), j.indexOf("a:fixed"));
    // After-frame hooks all come after all frame hooks.
    EXPECT_LT(j.indexOf("c:frame"), j.indexOf("a:after"));
}

TEST(Engine, AddComponentOnLiveObjectCreatesAtOnce) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    SceneObject& o = e.createObject("Plain");
    o.addComponent<Recorder>(j, "x");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"x:create", "x:enable"}));
}

TEST(Engine, FixedStepsFollowGameTime) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    e.createObject("o").addComponent<Recorder>(j, "r");
    e.frame(0.05); // 2 steps due (0.04), 0.01 carried
    EXPECT_EQ(j.count("r:fixed"), 2);
    e.frame(0.01); // 0.06 reached: one more
    EXPECT_EQ(j.count("r:fixed"), 3);
    e.frame(10.0); // capped at 1/3 s: 16 more steps at most
    EXPECT_LE(j.count("r:fixed"), 3 + 17);
    EXPECT_GE(j.count("r:fixed"), 3 + 16);
    EXPECT_FLOAT_EQ(e.time.deltaTime(), 1.0f / 3.0f);
    e.time.timeScale = 0;
    e.frame(0.02);
    EXPECT_FLOAT_EQ(e.time.deltaTime(), 0.0f);
}

// A system that notes its fixed step in the journal.
class StepSystem : public EngineSystem {
public:
    explicit StepSystem(Journal& j) : j_(j) {}
    void fixedStep(float) override { j_.add("system:fixed"); }

private:
    Journal& j_;
};

TEST(Engine, FixedStepHooksRunInCreationOrderAcrossObjectsThenTheSystems) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    e.addSystem<StepSystem>(j);
    // Created a, b, c, d over three objects, the later-made object's first.
    SceneObject& first = e.createObject("First");
    SceneObject& second = e.createObject("Second");
    second.addComponent<Recorder>(j, "a");
    first.addComponent<Recorder>(j, "b");
    second.addComponent<Recorder>(j, "c");
    second.createChild("Child").addComponent<Recorder>(j, "d");
    e.frame(0.02); // one fixed step
    std::vector<std::string> fixed;
    for (const std::string& line : j.lines)
        if (line.ends_with(":fixed")) fixed.push_back(line);
    EXPECT_EQ(fixed, (std::vector<std::string>{"a:fixed", "b:fixed", "c:fixed", "d:fixed",
                                               "system:fixed"}));
    // The finders walk the same order.
    std::vector<std::string> found;
    for (Recorder* r : e.findComponents<Recorder>()) found.push_back(r->name());
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(Engine, InactiveObjectsAndDisabledComponentsGetNoHooks) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    Template tpl = [&](SceneObject& root) {
        root.addComponent<Recorder>(j, "root");
        SceneObject& hidden = root.createChild("Hidden");
        hidden.setActive(false);
        hidden.addComponent<Recorder>(j, "hidden");
        SceneObject& under = hidden.createChild("Under");
        under.addComponent<Recorder>(j, "under");
        root.addComponent<Recorder>(j, "off").setEnabled(false);
    };
    SceneObject& root = e.instantiate(tpl);
    e.run(0.1);
    EXPECT_EQ(j.count("hidden:create"), 0);
    EXPECT_EQ(j.count("under:create"), 0);
    EXPECT_EQ(j.count("off:create"), 1); // created, but never enabled or stepped
    EXPECT_EQ(j.count("off:enable"), 0);
    EXPECT_EQ(j.count("off:start"), 0);
    EXPECT_EQ(j.count("off:frame"), 0);

    // Becoming active creates the object then, and its child with it.
    root.transform().find("Hidden")->object().setActive(true);
    EXPECT_EQ(j.count("hidden:create"), 1);
    EXPECT_EQ(j.count("under:create"), 1);
    EXPECT_LT(j.indexOf("under:create"), j.indexOf("hidden:enable"));
    e.frame(0.02);
    EXPECT_EQ(j.count("hidden:start"), 1);
    EXPECT_EQ(j.count("under:frame"), 1);

    // Deactivating sends disable and stops the hooks; reactivating does not create again.
    int frames = j.count("hidden:frame");
    root.transform().find("Hidden")->object().setActive(false);
    EXPECT_EQ(j.count("hidden:disable"), 1);
    e.frame(0.02);
    EXPECT_EQ(j.count("hidden:frame"), frames);
    root.transform().find("Hidden")->object().setActive(true);
    EXPECT_EQ(j.count("hidden:create"), 1);
    EXPECT_EQ(j.count("hidden:enable"), 2);
    EXPECT_EQ(j.count("hidden:start"), 1);
}

TEST(Engine, DestructionIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    SceneObject& parent = e.createObject("Parent");
    Recorder& pr = parent.addComponent<Recorder>(j, "p");
    SceneObject& child = parent.createChild("Child");
    child.addComponent<Recorder>(j, "c");
    Handle<SceneObject> hp(parent), hc(child);
    Handle<Recorder> hr(pr);
    Handle<Transform> ht(child.transform());

    struct Killer : Component {
        Handle<SceneObject> target;
        bool sawAliveAfterDestroy = false;
        void onFrame() override {
            if (target) {
                engine().destroy(*target);
                sawAliveAfterDestroy = static_cast<bool>(target);
            }
        }
    };
    Killer& k = e.createObject("Killer").addComponent<Killer>();
    k.target = hp;
    e.frame(0.02);
    EXPECT_TRUE(k.sawAliveAfterDestroy); // still there within the frame
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(ht);
    EXPECT_EQ(j.count("c:disable"), 1);
    EXPECT_EQ(j.count("c:destroy"), 1);
    EXPECT_EQ(j.count("p:destroy"), 1);
    EXPECT_EQ(e.activeScene().find("Parent"), nullptr);
    // A destroyed component's hooks stop too.
    e.frame(0.02);
    EXPECT_EQ(j.count("p:frame"), 1);
}

TEST(Engine, DestroyingAComponentKeepsItsObject) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    SceneObject& o = e.createObject("o");
    Recorder& r = o.addComponent<Recorder>(j, "r");
    Handle<Recorder> h(r);
    e.destroy(r);
    EXPECT_TRUE(h);
    e.frame(0.02);
    EXPECT_FALSE(h);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(j.count("r:destroy"), 1);
    EXPECT_TRUE(Handle<SceneObject>(o));
}

TEST(Engine, DelayedDestroyAndQuit) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    SceneObject& o = e.createObject("o");
    o.addComponent<Recorder>(j, "r");
    Handle<SceneObject> h(o);
    e.destroy(o, 0.5f);
    e.run(0.4);
    EXPECT_TRUE(h);
    e.run(0.2);
    EXPECT_FALSE(h);

    e.createObject("q").addComponent<Recorder>(j, "q");
    e.quit();
    e.quit();
    EXPECT_EQ(j.count("q:quit"), 1);
    EXPECT_TRUE(e.quitting());
}

class Timed : public Component {
public:
    std::vector<double> calls;
    void ping() { calls.push_back(engine().time.time()); }
};

TEST(Engine, TimedCallsRunInScaledGameTimeAndDieWithTheirComponent) {
    Engine e;
    e.time.timeScale = 0.3f;
    Timed& t = e.createObject("t").addComponent<Timed>();
    t.invoke(&Timed::ping, 1.0f); // 1 s of game time = 3.33 s of real time
    double real = 0;
    while (t.calls.empty() && real < 10) {
        e.frame(0.02);
        real += 0.02;
    }
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_NEAR(real, 1.0 / 0.3, 0.03);
    EXPECT_GE(t.calls[0], 1.0);

    Timed& gone = e.createObject("gone").addComponent<Timed>();
    gone.invoke(&Timed::ping, 0.1f);
    e.destroy(gone.object());
    e.run(1.0); // would crash or record if the call outlived its component
    SUCCEED();
}

class Waiter : public Component {
public:
    std::vector<std::string> steps;
    bool flag = false;
    Task run() {
        steps.push_back("begin");
        co_await nextFrame();
        steps.push_back("frame " + std::to_string(engine().time.frameCount()));
        co_await waitSeconds(0.5);
        steps.push_back("seconds");
        co_await waitUntil([this] { return flag; });
        steps.push_back("until");
    }
};

TEST(Engine, TimedTasksWaitFramesSecondsAndConditions) {
    Engine e;
    Waiter& w = e.createObject("w").addComponent<Waiter>();
    w.startTask(w.run());
    EXPECT_EQ(w.steps, (std::vector<std::string>{"begin"})); // runs to its first wait at once
    e.frame(0.02);
    ASSERT_EQ(w.steps.size(), 2u);
    EXPECT_EQ(w.steps[1], "frame 1");
    e.time.timeScale = 0.5f; // 0.5 s of game time now takes 1 s
    e.run(0.9);
    EXPECT_EQ(w.steps.size(), 2u);
    e.run(0.2);
    EXPECT_EQ(w.steps.size(), 3u);
    e.run(0.5);
    EXPECT_EQ(w.steps.size(), 3u);
    w.flag = true;
    e.frame(0.02);
    EXPECT_EQ(w.steps.back(), "until");

    Waiter& doomed = e.createObject("d").addComponent<Waiter>();
    doomed.startTask(doomed.run());
    e.destroy(doomed.object());
    e.run(1.0); // the task goes with its component
    SUCCEED();
}

TEST(Engine, ScenesLoadAtOnceOrInTheBackgroundAndPersistentObjectsCarryOver) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine e;
    e.registerScene(1, "Menu", [&](Scene& s) {
        s.createObject("MenuThing").addComponent<Recorder>(j, "menu");
    });
    e.registerScene(2, "Match", [&](Scene& s) {
        SceneObject& gm = s.createObject("GameManager");
        gm.addComponent<Recorder>(j, "match");
        gm.createChild("Arena");
    });
    ASSERT_TRUE(e.loadScene(1));
    EXPECT_EQ(e.activeScene().buildIndex(), 1);
    EXPECT_EQ(j.count("menu:create"), 1);
    SceneObject& keeper = e.createObject("Keeper");
    keeper.addComponent<Recorder>(j, "keep");
    e.markPersistent(keeper);
    Handle<SceneObject> hk(keeper);

    auto op = e.loadSceneAsync("Match");
    ASSERT_TRUE(op);
    e.frame(0.02);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(e.activeScene().name(), "Menu");
    int frames = 1;
    while (!op->isDone() && frames < 10) {
        e.frame(0.02);
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.activeScene().name(), "Match");
    EXPECT_EQ(j.count("menu:destroy"), 1);
    EXPECT_EQ(j.count("match:create"), 1);
    EXPECT_TRUE(hk);
    EXPECT_EQ(j.count("keep:destroy"), 0);
    EXPECT_NE(e.find("GameManager/Arena"), nullptr);

    EXPECT_FALSE(e.loadScene(7));
    EXPECT_EQ(e.loadSceneAsync("Nowhere"), nullptr);
}

TEST(Engine, ASceneInStepsLoadsAStepAFrameOutOfSightAndComesToLifeWhole) {
    Journal j;
    Engine e;
    e.registerScene(1, "Menu", [&](Scene& s) { s.createObject("MenuThing"); });
    std::vector<SceneBuilder> steps;
    for (int i = 0; i < 4; ++i)
        steps.push_back([&j, i](Scene& s) {
            SceneObject& o = s.createObject("Part" + std::to_string(i));
            o.addComponent<Recorder>(j, "part" + std::to_string(i));
            o.createChild("Child");
        });
    e.registerScene(2, "Match", steps);
    e.loadScene(1);
    auto op = e.loadSceneAsync(2);
    std::vector<float> seen;
    for (int f = 0; f < 4; ++f) {
        e.frame(0.02);
        seen.push_back(op->progress());
        EXPECT_EQ(e.activeScene().name(), "Menu");
        EXPECT_EQ(e.find("Part0"), nullptr) << "nothing staged is found";
        EXPECT_EQ(j.count("part0:create"), 0);
    }
    for (int f = 0; f < 4; ++f) EXPECT_NEAR(seen[std::size_t(f)], 0.9f * float(f + 1) / 4, 1e-6f);
    e.frame(0.02);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(e.activeScene().name(), "Match");
    EXPECT_NE(e.find("Part3/Child"), nullptr) << "the parts are roots again";
    EXPECT_EQ(e.activeScene().roots().size(), 4u);
    // Every part is created before any is enabled, as in one build.
    EXPECT_LT(j.indexOf("part3:create"), j.indexOf("part0:enable"));

    // A load at once overtakes one in the background.
    auto slow = e.loadSceneAsync(2);
    e.frame(0.02);
    e.loadScene(1);
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(e.activeScene().name(), "Menu");
    e.frame(0.02);
    EXPECT_EQ(e.activeScene().name(), "Menu");
}

TEST(Engine, LoadRequestedInsideAFrameCompletesAtTheEndOfIt) {
    Engine e;
    bool built = false, builtRightAfterRequest = true;
    e.registerScene(3, "Next", [&](Scene&) { built = true; });
    struct Loader : Component {
        bool* built = nullptr;
        bool* seen = nullptr;
        void onFrame() override {
            engine().loadScene(3);
            *seen = *built;
        }
    };
    Loader& l = e.createObject("l").addComponent<Loader>();
    l.built = &built;
    l.seen = &builtRightAfterRequest;
    Handle<Loader> h(l);
    e.frame(0.02);
    EXPECT_FALSE(builtRightAfterRequest);
    EXPECT_TRUE(built);
    EXPECT_FALSE(h); // the loader's scene was replaced
    EXPECT_EQ(e.activeScene().name(), "Next");
}

TEST(Engine, FindersSeeOnlyLiveActiveObjects) {
    Engine e;
    SceneObject& a = e.createObject("A");
    a.tag = "Enemy";
    SceneObject& b = e.createObject("B");
    b.tag = "Enemy";
    b.setActive(false);
    EXPECT_EQ(e.findAllWithTag("Enemy").size(), 1u);
    EXPECT_EQ(e.findWithTag("Enemy"), &a);
    struct Marker : Component {};
    a.addComponent<Marker>();
    b.addComponent<Marker>();
    EXPECT_EQ(e.findComponents<Marker>().size(), 1u);
    e.destroy(a);
    e.frame(0.02);
    EXPECT_EQ(e.findWithTag("Enemy"), nullptr);
    EXPECT_EQ(e.findComponent<Marker>(), nullptr);
}

} // namespace
} // namespace bk

namespace bk {
namespace {

// A piece of per-engine state that writes into the journal when it goes.
template <int N> struct Kept {
    Journal* journal = nullptr;
    int value = 0;
    ~Kept() {
        if (journal) journal->add("kept" + std::to_string(N) + ":gone");
    }
};

// Reads its engine's state as its object is destroyed with the engine.
class StateReader : public Component {
public:
    explicit StateReader(Journal& j) : j_(j) {}
    void onDestroy() override {
        j_.add("reader:destroy value " + std::to_string(engine().state<Kept<0>>().value));
    }

private:
    Journal& j_;
};

TEST(EngineState, IsOnePerEngineMadeOnFirstUse) {
    Engine a, b;
    a.state<Kept<0>>().value = 3;
    EXPECT_EQ(&a.state<Kept<0>>(), &a.state<Kept<0>>());
    EXPECT_NE(&a.state<Kept<0>>(), &b.state<Kept<0>>());
    EXPECT_EQ(b.state<Kept<0>>().value, 0) << "another engine's state starts afresh";
    EXPECT_EQ(a.state<Kept<1>>().value, 0) << "each type is a piece of its own";
    EXPECT_EQ(a.state<Kept<0>>().value, 3);
}

TEST(EngineState, OutlivesTheScenesAndGoesLastMadeFirst) {
    Journal j;
    {
        Engine e;
        Kept<0>& first = e.state<Kept<0>>();
        first.journal = &j;
        first.value = 7;
        e.state<Kept<1>>().journal = &j;
        e.createObject("Reader").addComponent<StateReader>(j);
    }
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"reader:destroy value 7", "kept1:gone", "kept0:gone"}));
}

} // namespace
} // namespace bk
