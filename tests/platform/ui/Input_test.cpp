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

} // namespace
} // namespace bk
