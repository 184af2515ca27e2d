/*
 * Decides what may be shown from the fill, the initialised flag and whether the overlay is free,
 * and leaves the showing to AdsOverlay. Consent is read from the engine's key-value store at each
 * question, so no copy is held here. Callbacks pass through the overlay, and its yes or no is
 * turned into the service's own results.
 */
#include "platform/services/LocalAdsService.h"

#include <stdexcept>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/services/AdsOverlay.h"
#include "platform/store/KeyValueStore.h"

namespace bk {

// The stored choice: -1 not asked yet, 0 declined, 1 allowed.
int LocalAdsService::storedConsent() const {
    return KeyValueStore::shared(engine_).getInt(kConsentKey, -1);
}

AdsOverlay& LocalAdsService::overlay() const {
    return AdsOverlay::of(engine_);
}

LocalAdsService::Fill LocalAdsService::parseFill(std::string_view word) {
    if (word == "none") return Fill::None;
    if (word == "fill") return Fill::Fill;
    if (word == "fail") return Fill::Fail;
    throw std::invalid_argument("--ads needs none, fill or fail, got '" + std::string(word) + "'");
}

bool LocalAdsService::consentRecorded() const {
    // Nothing is served, so there is nothing to consent to.
    return fill_ == Fill::None || storedConsent() >= 0;
}

bool LocalAdsService::consentAllowed() const {
    // Both a refusal (0) and a question not yet asked (-1) count as not allowed.
    return storedConsent() == 1;
}

void LocalAdsService::showConsentPopup(std::function<void()> onClosed) {
    // A choice already stored, or a fill of None, closes the popup at once without showing the
    // dialog.
    if (consentRecorded()) {
        if (onClosed) onClosed();
        return;
    }
    // Saved the moment it is made: a game killed right after keeps it.
    overlay().askConsent([&engine = engine_, onClosed = std::move(onClosed)](bool allowed) {
        KeyValueStore::shared(engine).setInt(kConsentKey, allowed ? 1 : 0);
        if (onClosed) onClosed();
    });
}

bool LocalAdsService::ready() const {
    // The overlay is asked last, because overlay() creates it on first use; with a fill of None
    // this check never makes one.
    return fill_ != Fill::None && isInitialized() && overlay().showing() == AdsOverlay::Kind::None;
}

void LocalAdsService::showBanner() {
    if (fill_ == Fill::None || !isInitialized()) return;
    // The base call sets the flag that bannerShown() reports.
    AdsService::showBanner();
    overlay().showBanner(true);
}

bool LocalAdsService::interstitialAvailable() const {
    return ready();
}

void LocalAdsService::showInterstitial() {
    if (!ready()) return;
    overlay().showFullScreen(AdsOverlay::Kind::Interstitial, nullptr);
}

bool LocalAdsService::rewardedVideoAvailable() const {
    return ready();
}

void LocalAdsService::playRewardedVideo(std::function<void(VideoEnd)> ended) {
    if (!ready()) {
        if (ended) ended(VideoEnd::Failed);
        return;
    }
    bool failing = fill_ == Fill::Fail;
    overlay().showFullScreen(
        failing ? AdsOverlay::Kind::FailingVideo : AdsOverlay::Kind::Rewarded,
        [failing, ended = std::move(ended)](bool watched) {
            if (!ended) return;
            // A failing video is Failed whatever the overlay says; otherwise true becomes Finished
            // and false Skipped.
            ended(failing ? VideoEnd::Failed : watched ? VideoEnd::Finished : VideoEnd::Skipped);
        });
}

} // namespace bk
