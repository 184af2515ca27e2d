/*
 * Builds one canvas holding the banner, the full-screen advertisement and the consent dialog, then
 * runs them for the life of the engine. showFullScreen() sets the kind, the countdown and the
 * callback; onFrame() counts down in real time and refresh() rewrites the texts and button to
 * match. close() ends the advertisement and reports whether a rewarded one ran out its time. The
 * consent buttons answer through their own listeners. Both paths stop the game through pause(),
 * which keeps a single flag and saved time scale. Widgets are held by handles and looked up again
 * at each use.
 */
#include "platform/services/AdsOverlay.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

// Both anchors and the pivot are the same point, so a widget is placed by the corner or centre it
// is anchored to. The close button, anchored at {1, 0} with position {-24, 24}, has its own top
// right corner 24 units in from both screen edges.
template <class W>
W& widget(SceneObject& parent, const char* name, const Vec2& anchor, const Vec2& at,
          const Vec2& size) {
    SceneObject& o = parent.engine().createObject(name, &parent.transform());
    W& w = o.addComponent<W>();
    w.setAnchors(anchor, anchor);
    w.pivot = anchor;
    w.position = at;
    w.size = size;
    return w;
}

Text& text(SceneObject& parent, const char* name, const std::string& s, const Vec2& anchor,
           const Vec2& at, float fontSize, float width) {
    // The box is one and a half times the font size high: a size of 24 gives a height of 36.
    Text& t = widget<Text>(parent, name, anchor, at, {width, fontSize * 1.5f});
    t.text = s;
    t.fontSize = fontSize;
    return t;
}

CanvasGroup& group(SceneObject& parent, const char* name) {
    SceneObject& o = parent.engine().createObject(name, &parent.transform());
    CanvasGroup& g = o.addComponent<CanvasGroup>();
    // Groups start hidden, so building the whole overlay shows nothing until one of them is asked
    // for.
    g.show(false);
    return g;
}

// A group over the whole screen behind a backdrop that takes every press.
CanvasGroup& layer(SceneObject& parent, const char* name, const Vec4& backdrop) {
    CanvasGroup& g = group(parent, name);
    SceneObject& o = g.object();
    Image& back = widget<Image>(o, "Backdrop", {0, 0}, {0, 0}, {0, 0});
    // The zero size made above is stretched by spreading the anchors to opposite corners, so the
    // backdrop follows its parent's size.
    back.setAnchors({0, 0}, {1, 1});
    back.color = backdrop;
    return g;
}

Button& button(SceneObject& parent, const char* name, const std::string& label, const Vec2& anchor,
               const Vec2& at, const Vec2& size, const Vec4& color, Text** labelOut = nullptr) {
    Button& b = widget<Button>(parent, name, anchor, at, size);
    b.color = color;
    b.outline = 3;
    // The label is a child of the button, centred and of the same size. A caller that has to
    // change the wording later takes its address through labelOut.
    Text& t = widget<Text>(b.object(), "Label", {0.5f, 0.5f}, {0, 0}, size);
    t.text = label;
    t.fontSize = 30;
    if (labelOut) *labelOut = &t;
    return b;
}

// Rounds up, so a countdown reads 1 until its time is really gone: 2.3 gives "3" and 0.2 gives
// "1". Times already past zero give "0".
std::string seconds(float s) {
    return std::to_string(int(std::ceil(std::max(s, 0.0f))));
}

} // namespace

AdsOverlay& AdsOverlay::of(Engine& engine) {
    // An overlay already in the engine is reused, so repeated calls share one state and one set of
    // widgets.
    if (AdsOverlay* o = engine.findComponent<AdsOverlay>()) return *o;
    SceneObject& root = engine.createObject("Ads");
    Canvas& c = root.addComponent<Canvas>();
    c.sortOrder = 1000;
    // The banner starts hidden, so no strip is kept for it yet; showBanner() changes this together
    // with the group.
    c.reserveBottom = 0;
    AdsOverlay& o = root.addComponent<AdsOverlay>();
    o.build();
    engine.markPersistent(root);
    return o;
}

void AdsOverlay::build() {
    SceneObject& root = object();

    // The banner: a strip across the bottom with the standard 468 × 60 slot
    // in its middle. The canvas keeps the strip only while it shows.
    CanvasGroup& banner = group(root, "Banner");
    Image& strip = widget<Image>(banner.object(), "Strip", {0.5f, 1}, {0, 0}, {0, kBannerHeight});
    // Anchors at both bottom corners give the strip the full width, with the zero width in its
    // size adding nothing; only the height is fixed.
    strip.setAnchors({0, 1}, {1, 1});
    strip.color = {0.05f, 0.05f, 0.07f, 1};
    Image& slot = widget<Image>(strip.object(), "Slot", {0.5f, 0.5f}, {0, 0}, {468, 52});
    slot.color = {0.93f, 0.93f, 0.88f, 1};
    slot.outline = 2;
    Text& ad = text(slot.object(), "Tag", "AD", {0, 0.5f}, {8, 0}, 18, 40);
    ad.color = {0.9f, 0.5f, 0.1f, 1};
    ad.shadow = false;
    Text& line = text(slot.object(), "Message", "Sponsored \xC2\xB7 your message here",
                      {0.5f, 0.5f}, {14, 0}, 24, 400);
    line.color = {0.15f, 0.15f, 0.2f, 1};
    line.shadow = false;
    banner_ = &banner;

    // Interstitials and rewarded videos.
    CanvasGroup& screen = layer(root, "Screen", {0.01f, 0.01f, 0.02f, 1});
    SceneObject& s = screen.object();
    title_ = &text(s, "Title", "ADVERTISEMENT", {0.5f, 0}, {0, 40}, 40, 900);
    Image& picture = widget<Image>(s, "Picture", {0.5f, 0.5f}, {0, 10}, {640, 360});
    picture.outline = 3;
    picture.raycastTarget = false;
    picture_ = &picture;
    message_ = &text(picture.object(), "Message", "", {0.5f, 0.5f}, {0, 0}, 34, 600);
    countdown_ = &text(s, "Countdown", "", {0.5f, 1}, {0, -40}, 32, 900);
    Text* closeLabel = nullptr;
    Button& closeButton = button(s, "CloseButton", "CLOSE \xE2\x9C\x95", {1, 0}, {-24, 24},
                                 {200, 60}, {0.3f, 0.3f, 0.36f, 1}, &closeLabel);
    closeLabel_ = closeLabel;
    // The listeners hold a handle instead of a bare this, and do nothing if the overlay is gone
    // when the press arrives.
    Handle<AdsOverlay> self(this);
    closeButton.addListener([self] {
        if (AdsOverlay* o = self.get()) o->close();
    });
    close_ = &closeButton;
    screen_ = &screen;

    // Consent.
    CanvasGroup& consent = layer(root, "Consent", {0.02f, 0.02f, 0.05f, 0.85f});
    SceneObject& c = consent.object();
    Image& panel = widget<Image>(c, "Panel", {0.5f, 0.5f}, {0, 0}, {720, 420});
    panel.color = {0.1f, 0.11f, 0.16f, 1};
    panel.outline = 3;
    panel.raycastTarget = false;
    text(c, "Title", "YOUR PRIVACY", {0.5f, 0.5f}, {0, -150}, 44, 680);
    text(c, "Line1", "Advertising keeps this game free.", {0.5f, 0.5f}, {0, -75}, 28, 680);
    text(c, "Line2", "May our advertising partner use data from", {0.5f, 0.5f}, {0, -30}, 28, 680);
    text(c, "Line3", "this device to show you ads you may like?", {0.5f, 0.5f}, {0, 10}, 28, 680);
    Button& allow = button(c, "AllowButton", "YES, ALLOW", {0.5f, 0.5f}, {-150, 120}, {260, 70},
                           {0.2f, 0.6f, 0.3f, 1});
    Button& decline = button(c, "DeclineButton", "NO, THANKS", {0.5f, 0.5f}, {150, 120}, {260, 70},
                             {0.3f, 0.3f, 0.36f, 1});
    // One loop gives both buttons the same listener, differing only in the answer it carries. The
    // answer is copied into a capture of its own because a structured binding cannot be captured
    // plainly before C++20.
    for (auto [b, allowed] : {std::pair{&allow, true}, std::pair{&decline, false}})
        b->addListener([self, allowed = allowed] {
            AdsOverlay* o = self.get();
            if (!o) return;
            if (CanvasGroup* g = o->consent_.get()) g->show(false);
            o->pause(false);
            // The dialog is already hidden, the game resumed and the callback moved out of the
            // member before it runs. A callback that calls askConsent() again therefore gets a
            // fresh dialog that this listener won't hide or clear.
            auto chosen = std::move(o->consentChosen_);
            o->consentChosen_ = nullptr;
            if (chosen) chosen(allowed);
        });
    consent_ = &consent;
}

void AdsOverlay::showBanner(bool on) {
    if (CanvasGroup* g = banner_.get()) g->show(on);
    // The reserved strip changes together with the banner's visibility, so a hidden banner leaves
    // no empty space at the bottom.
    if (Canvas* c = object().getComponent<Canvas>()) c->reserveBottom = on ? kBannerHeight : 0;
}

bool AdsOverlay::bannerShown() const {
    const CanvasGroup* g = banner_.get();
    return g && g->alpha > 0;
}

bool AdsOverlay::askingConsent() const {
    const CanvasGroup* g = consent_.get();
    return g && g->shown();
}

void AdsOverlay::askConsent(std::function<void(bool)> chosen) {
    // Only stored here; the button listeners set up in build() take it out and run it.
    consentChosen_ = std::move(chosen);
    if (CanvasGroup* g = consent_.get()) g->show(true);
    pause(true);
}

void AdsOverlay::showFullScreen(Kind kind, std::function<void(bool)> closed) {
    kind_ = kind;
    closed_ = std::move(closed);
    shownFor_ = 0;
    remaining_ = kind == Kind::Interstitial ? kInterstitialSeconds
                 : kind == Kind::Rewarded   ? kVideoSeconds
                                            : kFailSeconds;
    if (Text* t = title_.get())
        t->text = kind == Kind::Interstitial ? "ADVERTISEMENT" : "REWARDED VIDEO";
    if (CanvasGroup* g = screen_.get()) g->show(true);
    pause(true);
    // Fills in the texts and the close button for the new kind at once, so nothing left from the
    // last advertisement is seen before the first onFrame().
    refresh();
}

void AdsOverlay::pause(bool on) {
    // Repeated calls change nothing. Without this a second pause(true) would save the stopped
    // scale of 0, and the game would stay frozen after resuming. With a scale of 1, the first
    // pause saves 1 and the resume puts 1 back.
    if (on == paused_) return;
    paused_ = on;
    Time& t = engine().time;
    if (on) {
        savedTimeScale_ = t.timeScale;
        t.timeScale = 0;
    } else {
        t.timeScale = savedTimeScale_;
    }
}

// What the screen says at this moment of the advertisement.
void AdsOverlay::refresh() {
    Text* count = countdown_.get();
    Text* msg = message_.get();
    Button* b = close_.get();
    Text* label = closeLabel_.get();
    if (!count || !msg || !b || !label) return;
    bool over = remaining_ <= 0;
    switch (kind_) {
    case Kind::Interstitial:
        msg->text = "Your advertisement here";
        count->text = over ? "" : "You can close this in " + seconds(remaining_);
        // The close button appears only when the countdown is over, so an interstitial can't be
        // closed during its first kInterstitialSeconds.
        b->object().setActive(over);
        label->text = "CLOSE \xE2\x9C\x95";
        break;
    case Kind::Rewarded:
        msg->text = over ? "Reward earned!" : "Sponsored video";
        count->text =
            over ? "Close to collect your reward" : "Reward in " + seconds(remaining_) + " s";
        // A rewarded video can be left at any time. Before the countdown ends the button reads as
        // a skip, and close() then reports the video as not watched.
        b->object().setActive(true);
        label->text = over ? "CLOSE \xE2\x9C\x95" : "SKIP \xE2\x9C\x95";
        break;
    case Kind::FailingVideo:
        msg->text = "The video could not be played";
        count->text = "";
        // There is no button to press here; onFrame() closes the notice when its time runs out.
        b->object().setActive(false);
        break;
    case Kind::None:
        break;
    }
}

void AdsOverlay::onFrame() {
    if (kind_ == Kind::None) return;
    // Advertisements run in real time: the game under them is paused.
    float dt = engine().time.unscaledDeltaTime();
    remaining_ -= dt;
    shownFor_ += dt;
    if (Image* p = picture_.get()) {
        // A slow drift of colour, so the picture is seen to play.
        float h = shownFor_ * 0.6f;
        // Each channel swings 0.25 around its base, red between 0.10 and 0.60 and blue between
        // 0.20 and 0.70. The offsets of 2.1 and 4.2 put the channels about a third of a cycle
        // apart, and a full cycle takes about 10.5 seconds.
        p->color = {0.35f + 0.25f * std::sin(h), 0.35f + 0.25f * std::sin(h + 2.1f),
                    0.45f + 0.25f * std::sin(h + 4.2f), 1};
    }
    if (kind_ == Kind::FailingVideo && remaining_ <= 0) {
        close();
        // close() has already reset the kind and run the callback, so this frame has nothing more
        // to draw.
        return;
    }
    refresh();
}

void AdsOverlay::close() {
    if (kind_ == Kind::None) return;
    // Worked out before kind_ is cleared, since it depends on it. A rewarded video closed with 1.2
    // seconds left gives false, one closed after the countdown gives true, and the other kinds
    // give false.
    bool watched = kind_ == Kind::Rewarded && remaining_ <= 0;
    kind_ = Kind::None;
    if (CanvasGroup* g = screen_.get()) g->show(false);
    pause(false);
    // By now the kind is None, the screen hidden and the game running, so the callback may start
    // another advertisement. Moving it out first keeps this call from clearing the new one's
    // callback.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed(watched);
}

// Gives the time scale back if the overlay goes while it holds the game paused; otherwise pause()
// returns at once.
void AdsOverlay::onDestroy() {
    // The engine is going: what was waiting for an answer never gets one.
    pause(false);
}

} // namespace bk
