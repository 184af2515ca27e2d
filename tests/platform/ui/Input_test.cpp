/*
 * Feeds an Input object by hand, through its setters and in one test through SDL's event queue,
 * and checks what its getters answer. Whatever arrives is held back until readInput(), which makes
 * it current for one frame, so every check comes after such a call or proves that nothing has
 * changed before it. A second readInput() with nothing new separates what lasts one frame, such as
 * key edges and touches, from what stays, such as held keys and a quit request.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/ui/Input.h"

namespace bk {
namespace {

TEST(Input, KeyEdgesLastOneFrameAndHeldKeysStay) {
    Input in;
    in.setKey(Key::Space, true);
    EXPECT_FALSE(in.key(Key::Space)) << "nothing changes before the input step";
    in.readInput();
    EXPECT_TRUE(in.key(Key::Space));
    EXPECT_TRUE(in.keyDown(Key::Space));
    in.readInput();
    EXPECT_TRUE(in.key(Key::Space));
    EXPECT_FALSE(in.keyDown(Key::Space));
    in.setKey(Key::Space, false);
    in.readInput();
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_TRUE(in.keyUp(Key::Space));
    in.readInput();
    EXPECT_FALSE(in.keyUp(Key::Space));
}

TEST(Input, ATapBetweenTwoFramesIsNotLost) {
    Input in;
    in.setKey(Key::F3, true);
    // Both changes fall before one readInput(), so the key is up before and after it. Comparing
    // the two states would show nothing; the edges have to be recorded as they arrive.
    in.setKey(Key::F3, false);
    in.readInput();
    EXPECT_TRUE(in.keyDown(Key::F3));
    EXPECT_TRUE(in.keyUp(Key::F3));
    EXPECT_FALSE(in.key(Key::F3));
}

TEST(Input, ArrowsAndWasdGiveTheSameAxes) {
    struct Case {
        std::vector<Key> keys;
        Vec2 axes;
    };
    // Up counts as positive y. Opposite keys cancel, so A with D gives 0, and two keys for one
    // direction do not add up: Up with W gives 1, not 2.
    const Case cases[] = {
        {{Key::Right}, {1, 0}}, {{Key::D}, {1, 0}},         {{Key::Left, Key::W}, {-1, 1}},
        {{Key::S}, {0, -1}},    {{Key::A, Key::D}, {0, 0}}, {{Key::Up, Key::W}, {0, 1}},
    };
    for (const auto& c : cases) {
        Input in;
        for (Key k : c.keys) in.setKey(k, true);
        in.readInput();
        EXPECT_EQ(in.keyboardAxes(), c.axes);
    }
}

TEST(Input, MouseTouchesAndQuitArriveAtTheInputStep) {
    Input in;
    in.setMousePosition({120, 40});
    in.setMouseButton(0, true);
    in.addTouch({5, {10, 20}, Input::Touch::Phase::Began});
    in.requestQuit();
    EXPECT_FALSE(in.quitRequested());
    in.readInput();
    EXPECT_EQ(in.mousePosition(), Vec2(120, 40));
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 5);
    EXPECT_TRUE(in.quitRequested());
    in.readInput();
    EXPECT_TRUE(in.touches().empty()) << "touch events belong to one frame";
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.quitRequested()) << "a quit request stays";
}

// A scripted run shares its display: a window closed over it moves the
// pointer into it, and that must not move the script's pointer.
TEST(Input, WithDevicesOffTheWindowsOwnPointerAndKeysAreIgnored) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL_PushEvent copies the event into the queue, so one local serves all three. It is cleared
    // between uses because SDL_Event is a union, and fields of the previous event would otherwise
    // show through in the next.
    auto push = [] {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 320;
        e.motion.y = 180;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_LEFT;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    for (bool devices : {true, false}) {
        SCOPED_TRACE(devices ? "devices on" : "devices off");
        // A new Input for each pass, so the quit request and held key of the first pass cannot
        // satisfy the checks of the second.
        Input in;
        in.takeDeviceInput(devices);
        in.setMousePosition({50, 60});
        in.setMouseButton(0, true);
        // Takes in the pointer and button set by hand before the SDL events are pushed. The next
        // readInput() then shows whether the motion event replaced {50, 60}.
        in.readInput();
        push();
        in.readInput();
        EXPECT_EQ(in.mousePosition(), devices ? Vec2(320, 180) : Vec2(50, 60));
        EXPECT_EQ(in.key(Key::Left), devices);
        EXPECT_TRUE(in.mouseButton(0)) << "the press given by hand stays";
        EXPECT_TRUE(in.quitRequested()) << "the system's own requests still arrive";
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Input, APadPluggedInAndOutLeavesNothingHeld) {
    Input in;
    in.setPadButton(7, PadButton::A, true); // not plugged in yet: nothing
    in.readInput();
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_FALSE(in.padButton(PadButton::A));

    in.plugPad(7);
    in.setPadButton(7, PadButton::A, true);
    // 32767 is the divisor of the axis, so full right reads as exactly 1 and can be compared with
    // EXPECT_EQ.
    in.setPadAxis(7, PadAxis::LeftX, 32767);
    in.readInput();
    EXPECT_EQ(in.padCount(), 1);
    EXPECT_TRUE(in.padButtonDown(PadButton::A));
    EXPECT_TRUE(in.padButton(PadButton::A));
    EXPECT_EQ(in.padStick(), Vec2(1, 0));
    in.readInput();
    EXPECT_FALSE(in.padButtonDown(PadButton::A)) << "an edge lasts one frame";
    EXPECT_TRUE(in.padButton(PadButton::A));

    // Pulled out mid-press and mid-tilt: the button goes up, the stick centres.
    in.unplugPad(7);
    // Nobody sent a release for A: unplugging has to produce the up edge itself, or code waiting
    // for padButtonUp() would never hear of it.
    in.readInput();
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_TRUE(in.padButtonUp(PadButton::A));
    EXPECT_FALSE(in.padButton(PadButton::A));
    EXPECT_EQ(in.padStick(), Vec2(0));
    // The id is no longer plugged in, so this tilt must be dropped rather than kept for a later
    // pad.
    in.setPadAxis(7, PadAxis::LeftY, -32768);
    in.unplugPad(7); // twice: nothing more
    in.readInput();
    EXPECT_FALSE(in.padButtonUp(PadButton::A));
    EXPECT_EQ(in.padStick(), Vec2(0));

    // Back in under the same id: a fresh pad.
    in.plugPad(7);
    // Plugging in an id that is already there must not add a second pad, hence the count of 1
    // below.
    in.plugPad(7);
    in.readInput();
    EXPECT_EQ(in.padCount(), 1);
    EXPECT_FALSE(in.padButton(PadButton::A));
    EXPECT_EQ(in.padStick(), Vec2(0));
}

TEST(Input, TwoPadsReadAsOne) {
    Input in;
    in.plugPad(1);
    in.plugPad(2);
    in.setPadButton(1, PadButton::DPadDown, true);
    in.setPadButton(2, PadButton::DPadDown, true);
    in.setPadAxis(1, PadAxis::LeftX, 8000);
    in.setPadAxis(2, PadAxis::LeftY, 20000);
    in.readInput();
    EXPECT_EQ(in.padCount(), 2);
    // Pad 2 is deflected by 20000 against 8000 for pad 1, so its whole stick is taken. The axes
    // are not mixed, which is why x is 0 and not 8000 / 32767. The device counts down as positive,
    // so y comes out at about -0.61.
    EXPECT_NEAR(in.padStick().y, -20000 / 32767.0f, 1e-6) << "the most deflected stick";
    EXPECT_EQ(in.padStick().x, 0);
    // One pad leaving while the other still holds the button: still held.
    in.unplugPad(2);
    in.readInput();
    EXPECT_TRUE(in.padButton(PadButton::DPadDown));
    // With pad 2 gone, pad 1's stick is the most deflected one left: 8000 / 32767 is about 0.244.
    EXPECT_NEAR(in.padStick().x, 8000 / 32767.0f, 1e-6);
    in.setPadButton(1, PadButton::DPadDown, false);
    in.readInput();
    EXPECT_FALSE(in.padButton(PadButton::DPadDown));
    EXPECT_TRUE(in.padButtonUp(PadButton::DPadDown));
}

TEST(Input, PadStickReadsOneAtFullTiltWithUpPositive) {
    struct Case {
        int x, y;
        Vec2 stick;
    };
    // The device range is lopsided, -32768 to 32767, yet both ends must read as full tilt. The
    // tolerance of 1e-4 covers the rounding: 16384 / 32767 is 0.500015. A full diagonal keeps 1 on
    // both axes; padStick() does not shorten it to length 1.
    const Case cases[] = {
        {0, 0, {0, 0}},        {32767, 0, {1, 0}},     {-32768, 0, {-1, 0}},
        {0, -32768, {0, 1}},   {0, 32767, {0, -1}},    {-32768, -32768, {-1, 1}},
        {16384, 0, {0.5f, 0}}, {0, -8192, {0, 0.25f}},
    };
    for (const Case& c : cases) {
        Input in;
        in.plugPad(0);
        in.setPadAxis(0, PadAxis::LeftX, c.x);
        in.setPadAxis(0, PadAxis::LeftY, c.y);
        in.readInput();
        EXPECT_NEAR(in.padStick().x, c.stick.x, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(in.padStick().y, c.stick.y, 1e-4) << c.x << "," << c.y;
    }
}

} // namespace
} // namespace bk
