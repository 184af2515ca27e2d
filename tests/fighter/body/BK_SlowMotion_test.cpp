/*
 * Runs whole frames against a slow motion component and reads the results from the engine's time
 * scale and from a camera handed to the fighter as its follow camera. The toggle or a lack of
 * input brings the scale to 0.3 and draws the field of view toward 40, and the way back restores 1
 * and draws it toward 70. The two easings differ in rate, so the expected views are computed with
 * one shared formula.
 */
#include <gtest/gtest.h>

#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_SlowMotion.h"
#include "platform/render/Camera.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// The fighter's slow motion working a camera of its own.
class SlowMotion : public FighterFixture {
protected:
    SlowMotion() : cam(engine.createObject("Main Camera").addComponent<Camera>()) {
        cam.fieldOfView = 55;
        deps->playerCamera->followCamera = &cam;
        deps->playerCamera->setEnabled(false);
        slow = fighter->getComponent<BK_SlowMotion>();
    }
    // The input is up for exactly one frame, so one call is one toggle.
    void pressToggle() {
        inputs().slowMotion_Input = true;
        steps(1);
        inputs().slowMotion_Input = false;
    }
    // The field of view after one frame eased toward target at rate k.
    static float eased(float fov, float target, float dt, float k) {
        // The clamp keeps a long frame from overshooting the target. At 0.02 s and rate 6 the
        // share is 0.12, so 55 moves toward 70 by 1.8 to 56.8.
        return fov + (target - fov) * std::clamp(dt * k, 0.0f, 1.0f);
    }

    Camera& cam;
    BK_SlowMotion* slow = nullptr;
};

TEST_F(SlowMotion, TheToggleSlowsTheGameAndNarrowsTheViewThenBringsThemBack) {
    steps(1);
    EXPECT_EQ(engine.time.timeScale, 1);
    EXPECT_FLOAT_EQ(cam.fieldOfView, eased(55, 70, 0.02f, 6));
    pressToggle();
    EXPECT_FLOAT_EQ(engine.time.timeScale, 0.3f);
    const float before = cam.fieldOfView;
    steps(1);
    // The easing runs on scaled time.
    EXPECT_FLOAT_EQ(cam.fieldOfView, eased(before, 40, 0.02f * 0.3f, 3));
    // It stays slowed until toggled again.
    steps(100);
    EXPECT_FLOAT_EQ(engine.time.timeScale, 0.3f);
    pressToggle();
    EXPECT_EQ(engine.time.timeScale, 1);
}

TEST_F(SlowMotion, AtASlowSpeedOfOneTheKeyChangesNothingAndBothEasingsRun) {
    slow->slowMotionSpeed = 1;
    cam.fieldOfView = 55;
    pressToggle();
    EXPECT_EQ(engine.time.timeScale, 1);
    // The order shows in the number: 55 first rises to 56.8, then moves 0.06 of the way to 40 and
    // ends at 55.792.
    EXPECT_FLOAT_EQ(cam.fieldOfView, eased(eased(55, 70, 0.02f, 6), 40, 0.02f, 3));
}

TEST_F(SlowMotion, WithoutInputTheGameSlowsAndAnyInputBringsItBack) {
    slow->noInputMotion = true;
    steps(1);
    EXPECT_FLOAT_EQ(engine.time.timeScale, 0.3f);
    struct Case {
        const char* what;
        void (*give)(BK_Dependencies&, bool);
    };
    const Case cases[] = {
        {"a held punch key",
         [](BK_Dependencies& d, bool on) { d.inputs->keyPunchLeft_Input = on; }},
        {"a kick key", [](BK_Dependencies& d, bool on) { d.inputs->keyKickRight_Input = on; }},
        {"a reach", [](BK_Dependencies& d, bool on) { d.inputs->mouseRight_input = on; }},
        {"a jump", [](BK_Dependencies& d, bool on) { d.controller->jumping = on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.give(*deps, true);
        const float before = cam.fieldOfView;
        steps(1);
        EXPECT_EQ(engine.time.timeScale, 1);
        EXPECT_GT(cam.fieldOfView, before);
        c.give(*deps, false);
        // A frame without input slows the game again, so the next case also starts from 0.3.
        steps(1);
        EXPECT_FLOAT_EQ(engine.time.timeScale, 0.3f);
    }
}

} // namespace
} // namespace bk::test
