/*
 * Drives the ads service from scene start-up and from requests for rewarded videos. Both rewarded
 * requests share one template, which either starts the video or has the matching manager show its
 * failure notice. The video's result comes back through a completion method, which passes it to
 * that same manager.
 */
#include "game/AdsShowManager.h"

#include "game/GameManager.h"
#include "game/MainMenuManager.h"
#include "platform/scene/Handle.h"
#include "platform/services/AdsService.h"

namespace bk {

namespace {
AdsService& ads(Engine& engine) {
    return AdsService::current(engine);
}
} // namespace

void AdsShowManager::onCreate() {
    // The service may already have been initialised by an earlier instance, so it is asked first.
    if (!ads(engine()).isInitialized()) ads(engine()).initialize();
}

void AdsShowManager::onStart() {
    if (isSlpash) return;
    // The consent check hangs on the else: a scene other than the start scene never opens the
    // popup from here.
    if (!isStartScene)
        ShowInterstitial();
    else if (!ads(engine()).consentRecorded())
        OpenConsentWindow();
    if (ads(engine()).adsAllowed()) ads(engine()).showBanner();
}

void AdsShowManager::ShowBanner() {
    ads(engine()).showBanner();
}

void AdsShowManager::ShowInterstitial() {
    if (ads(engine()).interstitialAvailable() && ads(engine()).adsAllowed())
        ads(engine()).showInterstitial();
}

namespace {
// Plays the rewarded video with `done` as its end, or shows the caller's
// notice at once when there is none to play.
template <class Manager> void rewarded(AdsShowManager& self, void (AdsShowManager::*done)(bool)) {
    // Manager is the one whose notice is shown here; `done` must report to the same one, or the
    // two failure paths would part.
    if (!ads(self.engine()).rewardedVideoAvailable() || !ads(self.engine()).adsAllowed()) {
        if (Manager* m = Manager::GetInstance(self.engine())) m->ShowFailed(true);
        return;
    }
    // The service answers after the video closes; this manager may be gone by then.
    Handle<AdsShowManager> me(&self);
    ads(self.engine()).showRewardedVideo([me, done](bool completed) {
        // The handle yields null once this manager is destroyed, and the result is then dropped.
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
    MainMenuManager* mm = MainMenuManager::GetInstance(engine());
    if (!mm) return;
    if (completed)
        mm->DoSpinNow();
    else
        mm->ShowFailed(true);
}

void AdsShowManager::CompleteMethod(bool completed) {
    GameManager* gm = GameManager::GetInstance(engine());
    // Without a GameManager there is nobody to grant the reward, so the result is dropped.
    if (!gm) return;
    if (completed)
        gm->ShowReward();
    else
        gm->ShowFailed(true);
}

void AdsShowManager::OpenConsentWindow() {
    Handle<AdsShowManager> self(this);
    ads(engine()).showConsentPopup([self] {
        if (AdsShowManager* m = self.get()) m->ConsentPopupClosed();
    });
}

} // namespace bk
