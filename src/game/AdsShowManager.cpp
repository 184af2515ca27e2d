#include "game/AdsShowManager.h"

#include "game/GameManager.h"
#include "platform/scene/Handle.h"
#include "platform/services/AdsService.h"

namespace bk {

namespace {
AdsService& ads() {
    return AdsService::current();
}
} // namespace

void AdsShowManager::onCreate() {
    if (!ads().isInitialized()) ads().initialize();
}

void AdsShowManager::onStart() {
    if (isSlpash) return;
    if (!isStartScene)
        ShowInterstitial();
    else if (!ads().consentRecorded())
        OpenConsentWindow();
    if (ads().adsAllowed()) ads().showBanner();
}

void AdsShowManager::ShowBanner() {
    ads().showBanner();
}

void AdsShowManager::ShowInterstitial() {
    if (ads().interstitialAvailable() && ads().adsAllowed()) ads().showInterstitial();
}

void AdsShowManager::ShowRewarded() {
    if (!ads().rewardedVideoAvailable() || !ads().adsAllowed()) {
        if (GameManager* gm = GameManager::GetInstance()) gm->ShowFailed(true);
        return;
    }
    // The service answers after the video closes; this manager may be gone by then.
    Handle<AdsShowManager> self(this);
    ads().showRewardedVideo([self](bool completed) {
        if (AdsShowManager* m = self.get()) m->CompleteMethod(completed);
    });
}

void AdsShowManager::CompleteMethod(bool completed) {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return;
    if (completed)
        gm->ShowReward();
    else
        gm->ShowFailed(true);
}

void AdsShowManager::OpenConsentWindow() {
    Handle<AdsShowManager> self(this);
    ads().showConsentPopup([self] {
        if (AdsShowManager* m = self.get()) m->ConsentPopupClosed();
    });
}

} // namespace bk
