#include "platform/services/AdsService.h"

namespace bk {

namespace {
std::unique_ptr<AdsService>& slot() {
    static std::unique_ptr<AdsService> s = std::make_unique<AdsService>();
    return s;
}
} // namespace

void AdsService::showConsentPopup(std::function<void()> onClosed) {
    // Nothing is asked for without advertising to show; the choice counts as made.
    consentRecorded_ = true;
    if (onClosed) onClosed();
}

void AdsService::showRewardedVideo(std::function<void(bool)> completed) {
    if (completed) completed(false);
}

AdsService& AdsService::current() {
    return *slot();
}

std::unique_ptr<AdsService> AdsService::install(std::unique_ptr<AdsService> service) {
    std::unique_ptr<AdsService> previous = std::move(slot());
    slot() = service ? std::move(service) : std::make_unique<AdsService>();
    return previous;
}

} // namespace bk
