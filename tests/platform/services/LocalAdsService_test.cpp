#include "platform/services/LocalAdsService.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/scene/Engine.h"
#include "platform/services/AdsOverlay.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace bk {
namespace {

constexpr float kFrame = 0.02f;
using End = AdsService::VideoEnd;

class LocalAdsServiceTest : public ::testing::Test {
protected:
    // The in-memory store has to be in place before a test builds its service, so that the consent
    // choice starts out unrecorded and no file on disk is used.
    void SetUp() override { KeyValueStore::useInMemory(engine); }
    // The result tells whether the click was taken, so a false answer is how a test sees that a
    // button cannot be used yet.
    bool press(const char* name) { return UiSystem::of(engine).click(name); }
    Engine engine;
};

TEST_F(LocalAdsServiceTest, TheFillWordsAreTheOnlyOnesTaken) {
    EXPECT_EQ(LocalAdsService::parseFill("none"), LocalAdsService::Fill::None);
    EXPECT_EQ(LocalAdsService::parseFill("fill"), LocalAdsService::Fill::Fill);
    EXPECT_EQ(LocalAdsService::parseFill("fail"), LocalAdsService::Fill::Fail);
    // The match is exact, so a capital letter is enough to make the word unknown, and that throws
    // instead of falling back to a mode.
    EXPECT_THROW(LocalAdsService::parseFill("Fill"), std::invalid_argument);
}

TEST_F(LocalAdsServiceTest, AVideoEndsFinishedOnlyWhenClosedAfterItsCountdown) {
    LocalAdsService ads(engine, LocalAdsService::Fill::Fill);
    ads.initialize();
    ASSERT_TRUE(ads.rewardedVideoAvailable());
    std::optional<End> end;
    ads.playRewardedVideo([&](End e) { end = e; });
    EXPECT_FALSE(ads.rewardedVideoAvailable()) << "one at a time";
    EXPECT_EQ(engine.time.timeScale, 0.0f) << "the game waits under it";
    // One second short of the countdown the video can already be closed, but that counts as
    // skipped and not as finished.
    engine.run(AdsOverlay::kVideoSeconds - 1, kFrame);
    EXPECT_FALSE(end);
    EXPECT_TRUE(press("CloseButton"));
    EXPECT_EQ(end, End::Skipped);
    EXPECT_EQ(engine.time.timeScale, 1.0f);

    // Cleared so that the first video's result cannot pass for the second's.
    end.reset();
    ads.playRewardedVideo([&](End e) { end = e; });
    engine.run(AdsOverlay::kVideoSeconds + 0.1, kFrame);
    EXPECT_FALSE(end) << "it waits for the close button";
    EXPECT_TRUE(press("CloseButton"));
    EXPECT_EQ(end, End::Finished);
}

TEST_F(LocalAdsServiceTest, AFailingFillFailsEveryVideoOnItsOwnAndStillShowsTheRest) {
    LocalAdsService ads(engine, LocalAdsService::Fill::Fail);
    ads.initialize();
    EXPECT_TRUE(ads.rewardedVideoAvailable());
    EXPECT_TRUE(ads.interstitialAvailable());
    int calls = 0;
    std::optional<End> end;
    ads.playRewardedVideo([&](End e) {
        ++calls;
        end = e;
    });
    // No button is pressed here: the failure has to arrive by time alone, once, and give the game
    // its time back.
    engine.run(AdsOverlay::kFailSeconds + 0.1, kFrame);
    EXPECT_EQ(end, End::Failed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(LocalAdsServiceTest, NoFillServesNothingAndAsksNothing) {
    LocalAdsService ads(engine, LocalAdsService::Fill::None);
    ads.initialize();
    // The store is fresh, yet consent counts as settled, since there will be no ads to ask about.
    EXPECT_TRUE(ads.consentRecorded());
    EXPECT_FALSE(ads.rewardedVideoAvailable());
    EXPECT_FALSE(ads.interstitialAvailable());
    ads.showBanner();
    EXPECT_FALSE(ads.bannerShown());
    std::optional<End> end;
    ads.playRewardedVideo([&](End e) { end = e; });
    // No frame has run since the call, so the callback must have been called from inside
    // playRewardedVideo.
    EXPECT_EQ(end, End::Failed);
}

TEST_F(LocalAdsServiceTest, AnInterstitialCanBeClosedOnlyAfterItsCountdown) {
    LocalAdsService ads(engine, LocalAdsService::Fill::Fill);
    ads.initialize();
    ads.showInterstitial();
    engine.frame(kFrame);
    EXPECT_FALSE(press("CloseButton"));
    // One frame has passed already, so a full countdown on top of it ends just beyond the limit.
    engine.run(AdsOverlay::kInterstitialSeconds, kFrame);
    EXPECT_TRUE(press("CloseButton"));
    EXPECT_TRUE(ads.interstitialAvailable());
}

TEST_F(LocalAdsServiceTest, TheConsentChoiceIsSavedAndAskedOnlyOnce) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allowed" : "declined");
        // A new store for each round, or the first round's answer would still be recorded in the
        // second.
        KeyValueStore::useInMemory(engine);
        LocalAdsService ads(engine, LocalAdsService::Fill::Fill);
        ads.initialize();
        EXPECT_FALSE(ads.consentRecorded());
        int closed = 0;
        ads.showConsentPopup([&] { ++closed; });
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(engine.time.timeScale, 0.0f);
        EXPECT_TRUE(press(allow ? "AllowButton" : "DeclineButton"));
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(engine.time.timeScale, 1.0f);
        // The next run's service reads it back.
        LocalAdsService next(engine, LocalAdsService::Fill::Fill);
        EXPECT_TRUE(next.consentRecorded());
        EXPECT_EQ(next.consentAllowed(), allow);
        next.showConsentPopup([&] { ++closed; });
        // The count goes from 1 to 2 within the call itself, without a click or a frame.
        EXPECT_EQ(closed, 2) << "answered at once, no dialog";
        EXPECT_FALSE(AdsOverlay::of(engine).askingConsent());
    }
}

TEST_F(LocalAdsServiceTest, TheBannerKeepsItsStripAndTheGameLaysOutAboveIt) {
    SceneObject& game = engine.createObject("Canvas");
    game.addComponent<Canvas>();
    SceneObject& bottom = engine.createObject("Bottom", &game.transform());
    Image& b = bottom.addComponent<Image>();
    // Anchors and pivot at y = 1 put the image's bottom edge on the bottom of its layout area, so
    // y + h shows where that area ends.
    b.setAnchors({0.5f, 1}, {0.5f, 1});
    b.pivot = {0.5f, 1};
    b.size = {100, 50};
    UiSystem& ui = UiSystem::of(engine);
    ui.setScreenSize({1280, 720});
    ui.layout();
    EXPECT_FLOAT_EQ(b.screenRect().y + b.screenRect().h, 720);

    LocalAdsService ads(engine, LocalAdsService::Fill::Fill);
    ads.initialize();
    ads.showBanner();
    EXPECT_TRUE(ads.bannerShown());
    ui.layout();
    EXPECT_FLOAT_EQ(b.screenRect().y + b.screenRect().h, 720 - AdsOverlay::kBannerHeight);
    // The game's bottom edge now belongs to the banner.
    Widget* hit = ui.hitTest({640, 715});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(&hit->object(), &bottom);
}

} // namespace
} // namespace bk
