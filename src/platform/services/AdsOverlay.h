#pragma once
#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class Button;
class CanvasGroup;
class Image;
class Text;

// What the local advertising service puts on screen, over every scene (its
// object survives scene loads): the banner in a strip it keeps at the bottom,
// the full-screen interstitials and rewarded videos with their countdown and
// close button, and the consent dialog. While a full-screen advertisement or
// the dialog is up the game is paused, as a phone pauses an app under an
// advertisement, and gets no presses.
//
// Objects by name: Ads/Banner, Ads/Screen/{Title, Picture, Countdown,
// CloseButton}, Ads/Consent/{AllowButton, DeclineButton}.
class AdsOverlay : public Component {
public:
    enum class Kind { None, Interstitial, Rewarded, FailingVideo };

    static constexpr float kBannerHeight = 60;       // reference units
    static constexpr float kInterstitialSeconds = 3; // before it can be closed
    static constexpr float kVideoSeconds = 5;        // to earn the reward
    static constexpr float kFailSeconds = 1.5f;      // the failure shown before it closes

    // Made on first use in the running engine, kept across its scene loads.
    static AdsOverlay& of(class Engine& engine);

    void showBanner(bool on);
    bool bannerShown() const;

    // closed(watchedToTheEnd) runs once when the advertisement goes.
    void showFullScreen(Kind kind, std::function<void(bool watchedToTheEnd)> closed);
    Kind showing() const { return kind_; }
    // The dialog; chosen(allowed) runs once when a button is pressed.
    void askConsent(std::function<void(bool allowed)> chosen);
    bool askingConsent() const;

    void onFrame() override;
    void onDestroy() override;

private:
    void build();
    void close();
    void pause(bool on);
    void refresh();

    Kind kind_ = Kind::None;
    float remaining_ = 0;
    float shownFor_ = 0;
    float savedTimeScale_ = 1;
    bool paused_ = false;
    std::function<void(bool)> closed_;
    std::function<void(bool)> consentChosen_;

    Handle<CanvasGroup> banner_;
    Handle<CanvasGroup> screen_;
    Handle<CanvasGroup> consent_;
    Handle<Text> title_;
    Handle<Text> countdown_;
    Handle<Text> message_;
    Handle<Image> picture_;
    Handle<Button> close_;
    Handle<Text> closeLabel_;
};

} // namespace bk
