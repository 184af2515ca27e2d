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

void AdsService::playRewardedVideo(std::function<void(VideoEnd)> ended) {
    if (ended) ended(VideoEnd::Failed);
}

void AdsService::showRewardedVideo(std::function<void(bool)> completed) {
    playRewardedVideo([completed = std::move(completed)](VideoEnd end) {
        if (completed) completed(end == VideoEnd::Finished);
    });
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
