#pragma once
#include <string>
#include <string_view>

#include "platform/services/AdsService.h"

namespace bk {

class AdsOverlay;
class Engine;

// The advertising service the game ships with: no network, but real in
// every way the game can see. It initialises, asks for consent once (the
// choice is kept in the save store), shows a banner at the bottom and
// full-screen interstitials and rewarded videos with a countdown and a close
// button (AdsOverlay). What it has to show is set by its fill:
//   Fill  every advertisement is ready and plays;
//   Fail  everything is ready, but a rewarded video fails when played;
//   None  nothing is served at all (no banner, no interstitial, no video,
//         and so no consent to ask for).
class LocalAdsService : public AdsService {
public:
    enum class Fill { None, Fill, Fail };
    static constexpr const char* kConsentKey = "ADSCONSENTCHOICE";

    // Serves the game of this engine: its store keeps the consent, its overlay shows.
    LocalAdsService(Engine& engine, Fill fill) : engine_(engine), fill_(fill) {}
    // "none", "fill" or "fail"; throws std::invalid_argument naming the word otherwise.
    static Fill parseFill(std::string_view word);

    Fill fill() const { return fill_; }

    bool consentRecorded() const override;
    void showConsentPopup(std::function<void()> onClosed) override;
    // Personalised advertising was allowed (false until the choice is made).
    bool consentAllowed() const;

    void showBanner() override;
    bool interstitialAvailable() const override;
    void showInterstitial() override;
    bool rewardedVideoAvailable() const override;
    void playRewardedVideo(std::function<void(VideoEnd)> ended) override;

private:
    bool ready() const;
    int storedConsent() const;
    AdsOverlay& overlay() const;

    Engine& engine_;
    Fill fill_;
};

} // namespace bk
