/*
 * Checks which calls to the ad service the opening of a scene leads to, for splash, start and
 * other scenes. install() puts a counting service into the engine, open() adds a manager with its
 * scene flags and runs one frame, and the tests then read the counters. Installing comes before
 * the first open(), and the counts add up over the openings within a test.
 */
#include "game/AdsShowManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Engine.h"
#include "platform/services/AdsService.h"

namespace bk {
namespace {

// A service that records what it was asked to show.
class RecordingAds : public AdsService {
public:
    int initialised = 0, consents = 0, interstitials = 0, banners = 0;
    bool interstitial = true;
    bool isInitialized() const override { return initialised > 0; }
    void initialize() override { ++initialised; }
    // The callback goes on to the base class, so counting the request does not swallow it.
    void showConsentPopup(std::function<void()> closed) override {
        ++consents;
        AdsService::showConsentPopup(std::move(closed));
    }
    bool interstitialAvailable() const override { return interstitial; }
    void showInterstitial() override { ++interstitials; }
    void showBanner() override { ++banners; }
};

struct Flags {
    bool start = false, splash = false;
};

// Ownership passes on with the unique_ptr; the reference returned is only for reading the counters
// and setting the availability.
RecordingAds& install(Engine& e) {
    auto* ads = new RecordingAds;
    AdsService::install(e, std::unique_ptr<AdsService>(ads));
    return *ads;
}

void open(Engine& e, Flags s) {
    AdsShowManager& m = e.createObject("Ads").addComponent<AdsShowManager>();
    m.isStartScene = s.start;
    m.isSlpash = s.splash;
    e.frame(0.02);
}

// Each test's engine holds its own service.
class AdsShowManagerTest : public ::testing::Test {};

TEST_F(AdsShowManagerTest, TheSplashSceneOnlyInitialisesTheService) {
    Engine e;
    RecordingAds& ads = install(e);
    open(e, {false, true});
    EXPECT_EQ(ads.initialised, 1);
    EXPECT_EQ(ads.consents + ads.interstitials + ads.banners, 0);
    // Once is enough: the next scene finds it initialised.
    open(e, {false, false});
    EXPECT_EQ(ads.initialised, 1);
}

TEST_F(AdsShowManagerTest, TheStartSceneAsksForConsentOnceAndShowsNoInterstitial) {
    Engine e;
    RecordingAds& ads = install(e);
    open(e, {true, false});
    open(e, {true, false});
    EXPECT_EQ(ads.consents, 1);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_EQ(ads.banners, 2);
}

TEST_F(AdsShowManagerTest, OtherScenesOpenWithAnInterstitialUnlessAdvertisingIsOff) {
    Engine e;
    RecordingAds& ads = install(e);
    open(e, {false, false});
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(ads.banners, 1);
    ads.interstitial = false;
    open(e, {false, false});
    EXPECT_EQ(ads.interstitials, 1);

    ads.interstitial = true;
    ads.setAdsAllowed(false);
    open(e, {false, false});
    EXPECT_EQ(ads.interstitials, 1);
    // Still two: the opening with no interstitial available brought the second banner, and the one
    // with advertising off added none.
    EXPECT_EQ(ads.banners, 2);
}

} // namespace
} // namespace bk
