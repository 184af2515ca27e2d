/*
 * Keeps one advertising service for each engine and supplies the base answers for when there is
 * nothing to show: consent closes at once and a rewarded video fails at once.
 */
#include "platform/services/AdsService.h"

#include "platform/scene/Engine.h"

namespace bk {

namespace {
struct Installed {
    std::unique_ptr<AdsService> service = std::make_unique<AdsService>();
};
std::unique_ptr<AdsService>& slot(Engine& engine) {
    return engine.state<Installed>().service;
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
    // Goes through the virtual playRewardedVideo(), so a service that overrides only that one
    // serves this call too. Skipped and Failed both become false.
    playRewardedVideo([completed = std::move(completed)](VideoEnd end) {
        if (completed) completed(end == VideoEnd::Finished);
    });
}

AdsService& AdsService::current(Engine& engine) {
    return *slot(engine);
}

std::unique_ptr<AdsService> AdsService::install(Engine& engine,
                                                std::unique_ptr<AdsService> service) {
    std::unique_ptr<AdsService>& s = slot(engine);
    std::unique_ptr<AdsService> previous = std::move(s);
    // The slot is never left empty, which lets current() dereference it without a check.
    s = service ? std::move(service) : std::make_unique<AdsService>();
    return previous;
}

} // namespace bk
