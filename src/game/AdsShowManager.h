#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The game's one contact with the advertising service: it initialises it,
// asks for consent on the start scene, shows an interstitial when other
// scenes open, keeps a banner up and runs the two rewarded videos: the one
// that doubles a match reward and the one that pays for a daily spin.
// Managers are reached through their singletons.
class AdsShowManager : public Component {
public:
    // Consent is asked here and no interstitial is shown.
    bool isStartScene = false;
    // The service is only initialised; nothing is shown.
    bool isSlpash = false;

    void ShowBanner();
    void ShowInterstitial();
    // The video for the doubled match reward.
    void ShowRewarded();
    void CompleteMethod(bool completed);
    // The video for a daily spin.
    void ShowRewardedSpin();
    void CompleteMethodSpin(bool completed);
    void OpenConsentWindow();
    void ConsentPopupClosed() {}

    void onCreate() override;
    void onStart() override;
};

} // namespace bk
