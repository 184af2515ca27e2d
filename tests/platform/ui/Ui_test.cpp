#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace bk {
namespace {

struct UiFixture : ::testing::Test {
    Engine engine;
    UiSystem& ui = UiSystem::of(engine);
    SceneObject& canvas = engine.createObject("Canvas");
    UiFixture() { canvas.addComponent<Canvas>(); }

    template <class W> W& widget(const std::string& name, Transform* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent ? parent : &canvas.transform());
        return o.addComponent<W>();
    }
};

TEST_F(UiFixture, AnchoredWidgetsKeepTheirCornerAndScaleWithTheScreen) {
    Button& b = widget<Button>("Corner");
    b.setAnchors({1, 1}, {1, 1}); // bottom right
    b.pivot = {1, 1};
    b.position = {-20, -20};
    b.size = {200, 80};
    Image& strip = widget<Image>("Strip");
    strip.setAnchors({0, 0}, {1, 0}); // across the top
    strip.pivot = {0.5f, 0};
    strip.size = {0, 50};

    struct Case {
        Vec2 screen;
        float scale;
    };
    for (Case c : {Case{{1280, 720}, 1.0f}, Case{{1920, 1080}, 1.5f}, Case{{640, 360}, 0.5f}}) {
        ui.setScreenSize(c.screen);
        ui.layout();
        const Rect& r = b.screenRect();
        EXPECT_NEAR(r.x + r.w, c.screen.x - 20 * c.scale, 1e-3) << c.screen.x;
        EXPECT_NEAR(r.y + r.h, c.screen.y - 20 * c.scale, 1e-3);
        EXPECT_NEAR(r.w, 200 * c.scale, 1e-3);
        EXPECT_NEAR(strip.screenRect().w, c.screen.x, 1e-3);
        EXPECT_NEAR(strip.screenRect().y, 0, 1e-3);
    }
}

TEST_F(UiFixture, ButtonsClickUnlessAShownScreenLiesOverThem) {
    Button& play = widget<Button>("Play");
    play.size = {300, 100};
    int clicks = 0;
    play.addListener([&] { ++clicks; });
    EXPECT_TRUE(ui.click("Play"));
    EXPECT_EQ(clicks, 1);

    // A full-screen screen drawn later, shown: catches the press.
    SceneObject& screen = engine.createObject("WinScreen", &canvas.transform());
    CanvasGroup& group = screen.addComponent<CanvasGroup>();
    Image& panel = screen.addComponent<Image>();
    panel.setAnchors({0, 0}, {1, 1});
    panel.size = {0, 0};
    group.show(true);
    EXPECT_FALSE(ui.click("Play"));
    EXPECT_EQ(clicks, 1);

    // Hidden: transparent, lets presses through.
    group.show(false);
    EXPECT_TRUE(ui.click("Play"));
    EXPECT_EQ(clicks, 2);

    // A group over the button itself that is not interactable stops its clicks.
    CanvasGroup& own = play.object().addComponent<CanvasGroup>();
    own.interactable = false;
    ui.click("Play");
    EXPECT_EQ(clicks, 2);
    own.interactable = true;

    // A press that leaves the button before release is no click.
    ui.layout();
    Vec2 c = play.screenRect().center();
    ui.pointerDown(0, c);
    ui.pointerUp(0, {c.x + 1000, c.y});
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(ui.click("NoSuchWidget"));
}

TEST_F(UiFixture, SlidersClampAndTogglesKeepOneOn) {
    Slider& s = widget<Slider>("Music");
    s.size = {400, 40};
    std::vector<float> seen;
    s.onValueChanged.push_back([&](float v) { seen.push_back(v); });
    s.setValue(0.7f);
    s.setValue(3);
    EXPECT_EQ(s.value(), 1.0f);
    s.setValueWithoutNotify(0.2f);
    EXPECT_EQ(seen, (std::vector<float>{0.7f, 1.0f}));
    ui.layout();
    Rect r = s.screenRect();
    ui.pointerDown(0, {r.x + r.w * 0.25f, r.center().y});
    ui.pointerMove(0, {r.x - 50, r.center().y}); // past the left end
    ui.pointerUp(0, {r.x - 50, r.center().y});
    EXPECT_EQ(s.value(), 0.0f);

    SceneObject& groupObj = engine.createObject("Quality", &canvas.transform());
    ToggleGroup& group = groupObj.addComponent<ToggleGroup>();
    std::vector<std::string> calls;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = engine.createObject("Q" + std::to_string(i), &groupObj.transform());
        o.setActive(false);
        Toggle& t = o.addComponent<Toggle>();
        t.group = Handle<ToggleGroup>(group);
        t.position = {i * 120.0f, 200};
        t.size = {100, 100};
        t.onValueChanged.push_back(
            [&calls, i](bool on) { calls.push_back(std::to_string(i) + (on ? "+" : "-")); });
        o.setActive(true);
        toggles.push_back(&t);
    }
    toggles[0]->setIsOn(true);
    EXPECT_TRUE(ui.click("Q2"));
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    ui.click("Q2"); // the group keeps one on
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "0-", "2+"}));
}

TEST_F(UiFixture, JoystickDragsReleasesAndAnswersByName) {
    Joystick& j = widget<Joystick>("Movement");
    ui.layout();
    EXPECT_EQ(Joystick::find("Movement"), &j);
    // Anywhere in the left half: a drag of a full range right and up.
    Vec2 start{300, 300};
    ui.pointerDown(0, start);
    ui.pointerMove(0, start + Vec2(90, -90) * 2.0f);
    EXPECT_NEAR(Joystick::Horizontal("Movement"), 0.7071f, 1e-3);
    EXPECT_NEAR(Joystick::Vertical("Movement"), 0.7071f, 1e-3);
    ui.pointerMove(0, start + Vec2(5, 0)); // inside the dead zone
    EXPECT_EQ(j.value(), Vec2(0));
    ui.pointerUp(0, start);
    EXPECT_EQ(j.value(), Vec2(0));
    // The right half is not the stick's.
    ui.pointerDown(1, {1000, 300});
    ui.pointerMove(1, {1090, 300});
    EXPECT_EQ(j.value(), Vec2(0));
    ui.pointerUp(1, {1090, 300});

    // Keyboard and code; a finger beats code.
    ui.setKeyboardAxes({-1, 0});
    EXPECT_NEAR(j.horizontal(), -1, 1e-6);
    j.drive({0, 0.5f});
    EXPECT_NEAR(j.vertical(), (0.5f - 0.1f) / 0.9f, 1e-5);
    EXPECT_EQ(j.horizontal(), 0);
    ui.pointerDown(0, start);
    ui.pointerMove(0, start + Vec2(180, 0));
    EXPECT_NEAR(j.horizontal(), 1, 1e-6);
    ui.pointerUp(0, start);
    j.release();

    // Without that name: 0, and one line in the log.
    LogCapture log;
    EXPECT_EQ(Joystick::Horizontal("Aim"), 0.0f);
    EXPECT_EQ(Joystick::Vertical("Aim"), 0.0f);
    EXPECT_EQ(log.lines.size(), 1u);
    j.setEnabled(false);
    EXPECT_EQ(Joystick::find("Movement"), nullptr);
}

TEST_F(UiFixture, HealthBarClampsTrailsAndWarnsWhenNeverInitialised) {
    HealthBar& bar = widget<HealthBar>("HP");
    {
        LogCapture log;
        bar.updateValue(10);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("warning"), std::string::npos);
    }
    bar.initialise(100);
    EXPECT_EQ(bar.value(), 100);
    bar.updateValue(-20);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.trailingValue(), 100); // shows the chunk lost
    engine.run(0.2);
    EXPECT_EQ(bar.trailingValue(), 100); // still pausing
    engine.run(2.0);
    EXPECT_EQ(bar.trailingValue(), 0);
    bar.updateValue(500);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(bar.trailingValue(), 100);
}

TEST_F(UiFixture, HiddenGroupsAreNotDrawn) {
    Text& t = widget<Text>("Stage");
    t.text = "STAGE 12";
    Layer2D layer;
    ui.emit(layer);
    EXPECT_FALSE(layer.empty());
    t.object().addComponent<CanvasGroup>().show(false);
    Layer2D again;
    ui.emit(again);
    EXPECT_TRUE(again.empty());
}

} // namespace
} // namespace bk
