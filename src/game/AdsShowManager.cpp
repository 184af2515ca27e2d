#include "game/AdsShowManager.h"

#include "game/GameManager.h"
#include "game/MainMenuManager.h"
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

namespace {
// Plays the rewarded video with `done` as its end, or shows the caller's
// notice at once when there is none to play.
template <class Manager> void rewarded(AdsShowManager& self, void (AdsShowManager::*done)(bool)) {
    if (!ads().rewardedVideoAvailable() || !ads().adsAllowed()) {
        if (Manager* m = Manager::GetInstance()) m->ShowFailed(true);
        return;
    }
    // The service answers after the video closes; this manager may be gone by then.
    Handle<AdsShowManager> me(&self);
    ads().showRewardedVideo([me, done](bool completed) {
        if (AdsShowManager* m = me.get()) (m->*done)(completed);
    });
}
} // namespace

void AdsShowManager::ShowRewarded() {
    rewarded<GameManager>(*this, &AdsShowManager::CompleteMethod);
}

void AdsShowManager::ShowRewardedSpin() {
    rewarded<MainMenuManager>(*this, &AdsShowManager::CompleteMethodSpin);
}

void AdsShowManager::CompleteMethodSpin(bool completed) {
    MainMenuManager* mm = MainMenuManager::GetInstance();
    if (!mm) return;
    if (completed)
        mm->DoSpinNow();
    else
        mm->ShowFailed(true);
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
