#pragma once
#include <functional>
#include <memory>

namespace bk {

class Engine;

// The advertising mediation service as the game sees it. This base is the
// service with nothing to show: it initialises, records consent when its
// popup closes, keeps a banner slot, and never has an interstitial or a
// rewarded video ready, so every reward button leads to the "no video"
// notice. The local service with its overlay replaces it through install().
class AdsService {
public:
    // How a rewarded video ended.
    enum class VideoEnd {
        Finished, // watched to the end: the reward is earned
        Skipped,  // closed before its end
        Failed,   // could not be played
    };

    virtual ~AdsService() = default;

    virtual bool isInitialized() const { return initialized_; }
    // The game passes no completion callback.
    virtual void initialize() { initialized_ = true; }

    // The user's consent choice has been recorded.
    virtual bool consentRecorded() const { return consentRecorded_; }
    // The service records the choice itself; onClosed runs when the popup closes.
    virtual void showConsentPopup(std::function<void()> onClosed);

    // False when advertising is turned off for this user.
    virtual bool adsAllowed() const { return adsAllowed_; }
    void setAdsAllowed(bool on) { adsAllowed_ = on; }

    // Bottom centre, standard size; stays until hidden (the game never hides it).
    virtual void showBanner() { bannerShown_ = true; }
    bool bannerShown() const { return bannerShown_; }

    virtual bool interstitialAvailable() const { return false; }
    virtual void showInterstitial() {}

    virtual bool rewardedVideoAvailable() const { return false; }
    // ended runs once, on the main thread, after the video closes. With no
    // video it answers Failed at once.
    virtual void playRewardedVideo(std::function<void(VideoEnd)> ended);
    // The same, told as the game asks: true when the video was watched to the end.
    virtual void showRewardedVideo(std::function<void(bool completed)> completed);

    // The service an engine's game talks to; the one with nothing to show
    // until another is installed there.
    static AdsService& current(Engine& engine);
    // Replaces the engine's service (null puts the empty one back); answers the previous one.
    static std::unique_ptr<AdsService> install(Engine& engine, std::unique_ptr<AdsService> service);

private:
    bool initialized_ = false;
    bool consentRecorded_ = false;
    bool adsAllowed_ = true;
    bool bannerShown_ = false;
};

} // namespace bk
