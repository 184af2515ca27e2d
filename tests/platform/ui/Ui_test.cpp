/*
 * Runs the interface widgets inside an Engine and checks where they lie, which presses reach them
 * and what their listeners hear. Tests on UiFixture hand pointer events straight to UiSystem,
 * while those on PadFixture set keys and pad state on an Input system and let engine.frame() carry
 * them through UiSystem to the widgets. Screen positions grow downwards but stick values count up
 * as positive, so the sign of y flips between the two. Tests that aim a pointer at a widget's
 * screenRect() call ui.layout() first, so that the rectangle is up to date.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace bk {
namespace {

// An engine with one empty canvas. The members are initialised in the order they are declared, and
// both ui and canvas are taken from engine, so engine has to stay first.
struct UiFixture : ::testing::Test {
    Engine engine;
    UiSystem& ui = UiSystem::of(engine);
    SceneObject& canvas = engine.createObject("Canvas");
    UiFixture() { canvas.addComponent<Canvas>(); }

    // Creates an object under the given parent, or under the canvas if there is none, and returns
    // its new widget. The name matters: ui.click() and Joystick::find() look widgets up by it.
    template <class W> W& widget(const std::string& name, Transform* parent = nullptr) {
        SceneObject& o = engine.createObject(name, parent ? parent : &canvas.transform());
        return o.addComponent<W>();
    }
};

TEST_F(UiFixture, AnchoredWidgetsKeepTheirCornerAndScaleWithTheScreen) {
    Button& b = widget<Button>("Corner");
    // Anchor and pivot are both the bottom right corner, so position is the gap between the two
    // corners. At 1920x1080 the scale is 1.5, which puts the right edge at 1920 - 30 = 1890 and
    // makes the button 300 wide.
    b.setAnchors({1, 1}, {1, 1}); // bottom right
    b.pivot = {1, 1};
    b.position = {-20, -20};
    b.size = {200, 80};
    Image& strip = widget<Image>("Strip");
    // With the anchors apart, size is added to the distance between them. A width of 0 therefore
    // means exactly as wide as the screen, at every scale.
    strip.setAnchors({0, 0}, {1, 0}); // across the top
    strip.pivot = {0.5f, 0};
    strip.size = {0, 50};

    struct Case {
        Vec2 screen;
        float scale;
    };
    // 1280x720 is the size at which one unit is one pixel. All three screens have the same shape,
    // so width and height give the same scale: 1920 / 1280 and 1080 / 720 are both 1.5.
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
    // Stretched anchors and no extra size make the panel cover the whole canvas, Play included.
    // Being created after Play, it is drawn over it and meets the press first.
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
    // Only the listener's count is checked here, not what click() returns.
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
    // The value is clamped before listeners are told, so they hear 1 and not 3. The silent change
    // to 0.2 below adds no entry, which leaves two in seen.
    s.setValue(3);
    EXPECT_EQ(s.value(), 1.0f);
    s.setValueWithoutNotify(0.2f);
    EXPECT_EQ(seen, (std::vector<float>{0.7f, 1.0f}));
    ui.layout();
    Rect r = s.screenRect();
    ui.pointerDown(0, {r.x + r.w * 0.25f, r.center().y});
    // The drag belongs to the slider from the press on, even outside its rectangle. 50 pixels past
    // the left end is clamped to 0 instead of being ignored.
    ui.pointerMove(0, {r.x - 50, r.center().y}); // past the left end
    ui.pointerUp(0, {r.x - 50, r.center().y});
    EXPECT_EQ(s.value(), 0.0f);

    SceneObject& groupObj = engine.createObject("Quality", &canvas.transform());
    ToggleGroup& group = groupObj.addComponent<ToggleGroup>();
    std::vector<std::string> calls;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = engine.createObject("Q" + std::to_string(i), &groupObj.transform());
        // The object stays inactive until group, place and listener are set, so the toggle first
        // becomes active with its group already known.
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
    // The order is part of the check: switching Q2 on first switches Q0 off, and Q0's listener is
    // told before Q2's. The second click on Q2 changes nothing and so adds no entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "0-", "2+"}));
}

TEST_F(UiFixture, JoystickDragsReleasesAndAnswersByName) {
    Joystick& j = widget<Joystick>("Movement");
    ui.layout();
    EXPECT_EQ(Joystick::find(engine, "Movement"), &j);
    // Anywhere in the left half: a drag of a full range right and up.
    Vec2 start{300, 300};
    ui.pointerDown(0, start);
    // The offset is 180 pixels on each axis, beyond the stick's range, so the value is held to
    // length 1 and shared equally: 1 / √2 is about 0.7071. Moving up the screen lowers y but
    // raises Vertical().
    ui.pointerMove(0, start + Vec2(90, -90) * 2.0f);
    EXPECT_NEAR(Joystick::Horizontal(engine, "Movement"), 0.7071f, 1e-3);
    EXPECT_NEAR(Joystick::Vertical(engine, "Movement"), 0.7071f, 1e-3);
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
    // Values from code pass through the dead zone too. It takes off the first 0.1 and stretches
    // the rest back to the full range, so 0.5 becomes 0.4 / 0.9, about 0.444. The keyboard axes
    // are still {-1, 0}, yet horizontal is 0: a driven value replaces them and is not added.
    EXPECT_NEAR(j.vertical(), (0.5f - 0.1f) / 0.9f, 1e-5);
    EXPECT_EQ(j.horizontal(), 0);
    ui.pointerDown(0, start);
    ui.pointerMove(0, start + Vec2(180, 0));
    EXPECT_NEAR(j.horizontal(), 1, 1e-6);
    ui.pointerUp(0, start);
    // Ends the driving begun with drive(), which lifting the finger does not do.
    j.release();

    // Without that name: 0, and one line in the log.
    LogCapture log;
    EXPECT_EQ(Joystick::Horizontal(engine, "Aim"), 0.0f);
    // The second lookup fails as the first did but adds no line, so code that asks for a missing
    // stick every frame does not flood the log.
    EXPECT_EQ(Joystick::Vertical(engine, "Aim"), 0.0f);
    EXPECT_EQ(log.lines.size(), 1u);
    // find() passes over a disabled stick, though its object is still there under the same name.
    j.setEnabled(false);
    EXPECT_EQ(Joystick::find(engine, "Movement"), nullptr);
}

TEST_F(UiFixture, HealthBarClampsTrailsAndWarnsWhenNeverInitialised) {
    HealthBar& bar = widget<HealthBar>("HP");
    {
        LogCapture log;
        // No initialise() has given the bar a maximum yet, so this must warn. The capture lives
        // only in this block and sees nothing of the calls further down.
        bar.updateValue(10);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("warning"), std::string::npos);
    }
    bar.initialise(100);
    EXPECT_EQ(bar.value(), 100);
    bar.updateValue(-20);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.trailingValue(), 100); // shows the chunk lost
    // A loss leaves the trailing value where it was for a pause, which is longer than 0.2 seconds.
    // The 2 seconds run next are enough for the rest of the pause and the whole slide to 0.
    engine.run(0.2);
    EXPECT_EQ(bar.trailingValue(), 100); // still pausing
    engine.run(2.0);
    EXPECT_EQ(bar.trailingValue(), 0);
    // Clamped to the 100 given to initialise(). On a gain the trailing value follows at once, with
    // no time run in between, since there is no lost chunk to show.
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
    // A second, empty layer, because the first already holds the text drawn while the group was
    // shown.
    Layer2D again;
    ui.emit(again);
    EXPECT_TRUE(again.empty());
}

// The interface fed as a window would feed it: through the Input system, one
// frame at a time, with a controller plugged in as pad 1.
struct PadFixture : ::testing::Test {
    Engine engine;
    // Both systems are references into engine, so engine must be declared before them, and the
    // constructor body can use them to plug in the pad.
    Input& in = engine.addSystem<Input>();
    UiSystem& ui = UiSystem::of(engine);
    SceneObject& canvas = engine.createObject("Canvas");
    PadFixture() {
        canvas.addComponent<Canvas>();
        in.plugPad(1);
    }

    void frame() { engine.frame(0.02); }
    // v in -1…1, y up, as the device would report it.
    void tilt(const Vec2& v) {
        in.setPadAxis(1, PadAxis::LeftX, int(std::lround(v.x * 32767)));
        in.setPadAxis(1, PadAxis::LeftY, int(std::lround(-v.y * 32767)));
    }
    // Press and release each get a frame of their own, so two frames pass per tap. Both are needed
    // for a click, which comes on release, and the button is left up for the next tap.
    void tap(PadButton b) {
        in.setPadButton(1, b, true);
        frame();
        in.setPadButton(1, b, false);
        frame();
    }
    void tap(Key k) {
        in.setKey(k, true);
        frame();
        in.setKey(k, false);
        frame();
    }
    // The listener adds the button's name to clicks, so the list shows which buttons were clicked
    // and in what order. It keeps a reference to the list, which must outlive every press, but its
    // own copy of the name.
    Button& button(const std::string& name, Transform& parent, const Vec2& at,
                   std::vector<std::string>& clicks) {
        SceneObject& o = engine.createObject(name, &parent);
        Button& b = o.addComponent<Button>();
        b.position = at;
        b.size = {300, 70};
        b.addListener([&clicks, name] { clicks.push_back(name); });
        return b;
    }
    // A screen over the whole canvas, hidden, as the match makes its results.
    CanvasGroup& screen(const std::string& name) {
        SceneObject& o = engine.createObject(name, &canvas.transform());
        CanvasGroup& g = o.addComponent<CanvasGroup>();
        g.show(false);
        // Made before any button of the screen, so it lies under them but over whatever was on the
        // canvas earlier. That is what keeps covered buttons out of reach while the group is
        // shown.
        Image& backdrop = engine.createObject("Backdrop", &o.transform()).addComponent<Image>();
        backdrop.setAnchors({0, 0}, {1, 1});
        backdrop.size = {0, 0};
        return g;
    }
};

// Fixes which source moves the stick when several speak at once: a finger first, then the
// controller, then code, then the keys. A controller tilt inside the dead zone counts as no tilt
// and lets the next source through. Each case has an engine of its own, so nothing stays held from
// one to the next.
TEST(MovementStick, TakesTheControllerBesideTheFingerTheCodeAndTheKeys) {
    struct Case {
        const char* what;
        std::optional<Vec2> drag; // in knob ranges, y up
        Vec2 stick;
        std::vector<Key> keys;
        std::optional<Vec2> driven;
        Vec2 expect;
    };
    // The dead zone is 0.1 and the rest is stretched: (0.55 - 0.1) / 0.9 = 0.5, for finger and
    // controller alike. The resting stick {0.06, -0.06} is about 0.085 long and so still inside
    // it.
    const Case cases[] = {
        {"stick up", {}, {0, 1}, {}, {}, {0, 1}},
        {"Up key", {}, {0, 0}, {Key::Up}, {}, {0, 1}},
        {"stick past the dead zone", {}, {0.55f, 0}, {}, {}, {0.5f, 0}},
        {"finger as far", Vec2{0.55f, 0}, {0, 0}, {}, {}, {0.5f, 0}},
        {"stick inside the dead zone", {}, {0.09f, 0}, {}, {}, {0, 0}},
        {"finger as little", Vec2{0.09f, 0}, {0, 0}, {}, {}, {0, 0}},
        {"a resting stick leaves the keys", {}, {0.06f, -0.06f}, {Key::Left}, {}, {-1, 0}},
        {"stick beats keys", {}, {0.55f, 0}, {Key::Left}, {}, {0.5f, 0}},
        {"stick beats code", {}, {0, -0.55f}, {}, Vec2{1, 0}, {0, -0.5f}},
        {"code beats a resting stick", {}, {0.05f, 0.05f}, {}, Vec2{1, 0}, {1, 0}},
        {"finger beats stick", Vec2{-1, 0}, {0, 1}, {Key::Right}, {}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Input& input = e.addSystem<Input>();
        UiSystem::of(e);
        SceneObject& cv = e.createObject("Canvas");
        cv.addComponent<Canvas>();
        Joystick& j = e.createObject("Movement", &cv.transform()).addComponent<Joystick>();
        input.plugPad(4);
        input.setPadAxis(4, PadAxis::LeftX, int(std::lround(c.stick.x * 32767)));
        input.setPadAxis(4, PadAxis::LeftY, int(std::lround(-c.stick.y * 32767)));
        for (Key k : c.keys) input.setKey(k, true);
        if (c.driven) j.drive(*c.driven);
        const Vec2 start{300, 300};
        if (c.drag) {
            // The mouse plays the finger. It goes down in the first frame and moves in the second,
            // because a drag is measured from where the press began.
            input.setMousePosition(start);
            input.setMouseButton(0, true);
        }
        e.frame(0.02);
        // handleRange turns a drag given in knob ranges into pixels, and y is negated since the
        // screen counts downwards.
        if (c.drag) input.setMousePosition(start + Vec2(c.drag->x, -c.drag->y) * j.handleRange);
        e.frame(0.02);
        EXPECT_NEAR(Joystick::Horizontal(e, "Movement"), c.expect.x, 1e-4);
        EXPECT_NEAR(Joystick::Vertical(e, "Movement"), c.expect.y, 1e-4);
    }
}

TEST_F(PadFixture, ThePadUnpluggedMidTiltStopsTheStick) {
    Joystick& j = engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();
    tilt({1, 0});
    frame();
    EXPECT_NEAR(j.horizontal(), 1, 1e-6);
    in.unplugPad(1);
    frame();
    EXPECT_EQ(j.value(), Vec2(0));
    in.plugPad(2); // another one, later
    // A different id from the one unplugged: the stick follows whichever pad is there. -32768 is
    // full up and must read as 1.
    in.setPadAxis(2, PadAxis::LeftY, -32768);
    frame();
    EXPECT_NEAR(j.vertical(), 1, 1e-6);
}

TEST_F(PadFixture, TheFocusWalksAShownScreensButtonsAndAPressesIt) {
    std::vector<std::string> clicks;
    // A button of the game's own, under no screen: never focused.
    button("Pause", canvas.transform(), {0, -300}, clicks);
    CanvasGroup& result = screen("Result");
    Transform& r = result.transform();
    // Next lies at the top, Reward 90 below it, and Menu and Quit side by side 90 below that. Next
    // is created first, which makes it the button that gets the focus when the screen appears.
    Button& next = button("Next", r, {0, 0}, clicks);
    Button& reward = button("Reward", r, {0, 90}, clicks);
    Button& menu = button("Menu", r, {-170, 180}, clicks);
    Button& quit = button("Quit", r, {170, 180}, clicks);
    quit.object().addComponent<CanvasGroup>(); // its own, to fade it: still the screen's button
    frame();
    EXPECT_EQ(ui.focus(), nullptr) << "no screen shown";
    // With nothing in focus A has no target, so even Pause, which is visible, gets no click.
    tap(PadButton::A);
    EXPECT_TRUE(clicks.empty());

    result.show(true);
    frame();
    EXPECT_EQ(ui.focus(), &next) << "the first button of the screen";
    EXPECT_TRUE(next.focused());

    tap(PadButton::DPadDown);
    EXPECT_EQ(ui.focus(), &reward);
    tap(PadButton::DPadDown);
    // Menu and Quit are equally far from Reward, 170 to the left and 170 to the right. The one
    // created first wins.
    EXPECT_EQ(ui.focus(), &menu);
    tap(PadButton::DPadRight);
    EXPECT_EQ(ui.focus(), &quit);
    tap(PadButton::DPadRight);
    EXPECT_EQ(ui.focus(), &quit) << "nothing further right: it stays";
    EXPECT_FALSE(next.focused());

    // The stick flicked: one step per flick, however long it is held.
    tilt({0, 0.9f});
    frame();
    EXPECT_EQ(ui.focus(), &reward);
    frame();
    frame();
    EXPECT_EQ(ui.focus(), &reward);
    // The stick need not be exactly centred to allow another step; falling back to 0.1 is enough.
    tilt({0.1f, 0});
    frame();
    tilt({0, 0.9f});
    frame();
    EXPECT_EQ(ui.focus(), &next);
    tilt({0, 0});
    frame();

    // Arrow keys too.
    tap(Key::Down);
    EXPECT_EQ(ui.focus(), &reward);
    tap(Key::Up);
    // The focus does not wrap round to the bottom row.
    tap(PadButton::DPadUp); // at the top already
    EXPECT_EQ(ui.focus(), &next);

    // A goes down: pressed, no click yet; up: one click, as a mouse's.
    in.setPadButton(1, PadButton::A, true);
    frame();
    EXPECT_TRUE(next.pressed());
    EXPECT_TRUE(clicks.empty());
    in.setPadButton(1, PadButton::A, false);
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Next"});
    // Pressed, then the focus moves away before release: no click at all.
    in.setPadButton(1, PadButton::A, true);
    frame();
    // Takes two frames with A still held, and moves the focus to Reward. The release then clicks
    // neither button: Next has lost the focus and Reward was never pressed.
    tap(PadButton::DPadDown);
    in.setPadButton(1, PadButton::A, false);
    frame();
    EXPECT_FALSE(next.pressed());
    EXPECT_EQ(clicks.size(), 1u);
    // Enter presses as A does; a tap inside one frame still clicks.
    tap(Key::Enter);
    // Down and up reach Input before a single frame, so this works only because Input keeps both
    // edges of such a tap. Together with Enter it makes the two Reward entries below.
    in.setPadButton(1, PadButton::A, true);
    in.setPadButton(1, PadButton::A, false);
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Next", "Reward", "Reward"}));

    // A button that cannot be pressed is passed over.
    tap(PadButton::DPadUp);
    reward.interactable = false;
    tap(PadButton::DPadDown);
    // Reward is the nearest button below Next but cannot be pressed, so one step goes past it to
    // Menu.
    EXPECT_EQ(ui.focus(), &menu);
    reward.interactable = true;

    // A notice shown over the screen takes the focus; what it covers is out
    // of reach, as it is for a finger.
    CanvasGroup& notice = screen("Notice");
    Button& close = button("Close", notice.transform(), {0, 60}, clicks);
    // A second listener beside the one that records the name: the click is recorded and also hides
    // the notice.
    close.addListener([&notice] { notice.show(false); });
    notice.show(true);
    frame();
    EXPECT_EQ(ui.focus(), &close);
    EXPECT_FALSE(menu.focused());
    tap(PadButton::DPadUp);
    EXPECT_EQ(ui.focus(), &close);
    tap(PadButton::A);
    EXPECT_EQ(clicks.back(), "Close");
    EXPECT_FALSE(notice.shown());
    // The focus was on Menu when the notice opened. That place is not remembered; the screen
    // starts again from its first button.
    EXPECT_EQ(ui.focus(), &next) << "back on the screen, at its first button";

    // A panel inside the screen itself, over its buttons: only its own button
    // can be reached.
    SceneObject& confirm = engine.createObject("Confirm", &r);
    // A plain Image without a CanvasGroup. It covers the buttons merely by being created after
    // them and lying over them, and that alone must keep the focus off them.
    confirm.addComponent<Image>().size = {800, 400};
    Button& yes = button("Yes", confirm.transform(), {0, 0}, clicks);
    frame();
    EXPECT_EQ(ui.focus(), &yes);
    for (PadButton b : {PadButton::DPadDown, PadButton::DPadUp, PadButton::DPadLeft}) tap(b);
    EXPECT_EQ(ui.focus(), &yes);
    confirm.setActive(false);

    result.show(false);
    frame();
    EXPECT_EQ(ui.focus(), nullptr);
    EXPECT_FALSE(next.focused());
    tap(PadButton::A);
    // Still the notice's click from before: after the screen was hidden A reached nothing, and Yes
    // was focused but never pressed.
    EXPECT_EQ(clicks.back(), "Close");
}

TEST_F(PadFixture, TheFocusedButtonIsFramedWhereAPlayerSeesIt) {
    std::vector<std::string> clicks;
    CanvasGroup& result = screen("Result");
    Button& next = button("Next", result.transform(), {0, 0}, clicks);
    button("Menu", result.transform(), {0, 90}, clicks);
    // Finds the box around all vertices drawn in the focus colour, or nothing if there are none.
    // It counts on no other widget using that colour. The box starts at the first match, because
    // starting from {0, 0, 0, 0} would stretch it to the screen's corner.
    auto frameAround = [&](const Layer2D& layer) {
        std::uint32_t c = Layer2D::pack(next.focusColor);
        Rect box{0, 0, 0, 0};
        bool any = false;
        for (const Layer2D::Vertex& v : layer.vertices()) {
            if (v.color != c) continue;
            if (!any) box = {v.position.x, v.position.y, 0, 0};
            float x0 = std::min(box.x, v.position.x), y0 = std::min(box.y, v.position.y);
            float x1 = std::max(box.x + box.w, v.position.x);
            float y1 = std::max(box.y + box.h, v.position.y);
            box = {x0, y0, x1 - x0, y1 - y0};
            any = true;
        }
        return any ? std::optional<Rect>(box) : std::nullopt;
    };
    Layer2D hidden;
    ui.emit(hidden);
    EXPECT_FALSE(frameAround(hidden));

    result.show(true);
    Layer2D shown;
    // No engine frame has run since show(true), so emit() itself has to settle the layout and
    // choose the focus before drawing.
    ui.emit(shown); // the frame a screen appears shows its focus
    std::optional<Rect> f = frameAround(shown);
    ASSERT_TRUE(f);
    const Rect& b = next.screenRect();
    EXPECT_LT(f->x, b.x);
    EXPECT_LT(f->y, b.y);
    EXPECT_GT(f->x + f->w, b.x + b.w);
    EXPECT_GT(f->y + f->h, b.y + b.h);
    // Menu starts 90 below Next and both are 70 high, so a frame round the two would be at least
    // 160 units high, well over this limit.
    EXPECT_LT(f->h, b.h + 40) << "around this button only";
}

} // namespace
} // namespace bk
