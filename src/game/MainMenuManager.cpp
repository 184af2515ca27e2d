/*
 * Runs the main menu: its handlers switch canvas groups, spend spin tickets, and store and apply
 * the volume and graphics choices. onStart finds the collaborators through singletons, the
 * object's own components and the "Music" tag, and the ticket refill and saved settings that
 * follow depend on those lookups. A spin goes from DoSpinValidation through the rewarded video to
 * DoSpinNow, then WaitToSpinEnd gives the button back. ownedDialySpin is the working ticket count,
 * and both the refill and a spin write it back to the save manager.
 */
#include "game/MainMenuManager.h"

#include <algorithm>

#include "game/AdsShowManager.h"
#include "game/DailySpin.h"
#include "game/SaveManager.h"
#include "game/SettingValueManager.h"
#include "game/ShopManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/services/WebLink.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

void showGroup(const Handle<CanvasGroup>& g, bool show) {
    if (CanvasGroup* c = g.get()) c->show(show);
}

} // namespace

// The handle is filled on first use and looked up again if it has become empty, so callers do not
// depend on onStart having run.
SaveManager& MainMenuManager::save() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *saveManager;
}

void MainMenuManager::onStart() {
    save();
    if (!shopManager) shopManager = Handle<ShopManager>(ShopManager::GetInstance(engine()));
    if (!dailySpinMain) dailySpinMain = Handle<DailySpin>(object().getComponent<DailySpin>());
    // Must come before OpenMainMenuCanvas, which plays a sound through this source.
    if (!audioSource) audioSource = Handle<AudioSource>(object().getComponent<AudioSource>());
    OpenMainMenuCanvas(true);
    if (SceneObject* music = engine().findWithTag("Music"))
        if (auto* src = music->getComponent<AudioSource>()) {
            // The effects volume is set on the listener, which would scale the music as well; with
            // this flag the music keeps the volume ApplySettingMusic gives it.
            src->ignoreListenerVolume = true;
            musicManager = Handle<AudioSource>(src);
        }
    if (!settingValueManager)
        settingValueManager =
            Handle<SettingValueManager>(SettingValueManager::GetInstance(engine()));
    if (Text* t = txtStage.get()) t->text = "STAGE " + floatText(save().GetStage());
    // The saved count replaces the field's default before RefreshAttempt adds to it; the other
    // order would lose the refill.
    ownedDialySpin = save().GetOwnedTicketSPin();
    RefreshAttempt();
    if (Button* b = dailySpin.get()) {
        // The listener holds a handle instead of a bare this, so a click that arrives after the
        // manager is gone does nothing.
        Handle<MainMenuManager> self(this);
        b->addListener([self] {
            if (MainMenuManager* m = self.get()) m->DoSpinValidation();
        });
    }
    UpdateTicket();
    // Needs musicManager and settingValueManager from above: without the first the saved music
    // volume reaches no player, without the second no volume or level is applied.
    SetInitSetting();
}

void MainMenuManager::onDestroy() {
    // Straight to the store under the save manager's public key: the menu's
    // scene is being taken down, its save manager perhaps already gone.
    KeyValueStore::shared(engine()).setString(SaveManager::LASLOGININFOMEATIONKE,
                                              Clock::formatLocal(Clock::now()));
}

void MainMenuManager::OpenMainMenuCanvas(bool show) {
    PlaySFXMenu();
    showGroup(mainmenuCanvas, show);
}

void MainMenuManager::OpenShopCanvas(bool show) {
    PlaySFXMenu();
    if (shopCanvas) {
        showGroup(shopCanvas, show);
        if (ShopManager* s = shopManager.get()) s->SetOnShopState(show);
    }
    // The main menu takes the opposite state, so closing the shop brings it back; the upgrade and
    // spin screens work the same way.
    OpenMainMenuCanvas(!show);
}

void MainMenuManager::OpenUpgrade(bool show) {
    PlaySFXMenu();
    showGroup(upgradeCanvas, show);
    OpenMainMenuCanvas(!show);
}

void MainMenuManager::OpenDailySpin(bool show) {
    PlaySFXMenu();
    showGroup(dailySpinCanvas, show);
    OpenMainMenuCanvas(!show);
}

// Unlike the shop, upgrade and spin screens, this leaves the main menu's state alone.
void MainMenuManager::OpenSetting(bool show) {
    PlaySFXMenu();
    showGroup(canvasSetting, show);
}

void MainMenuManager::ShowFailed(bool show) {
    showGroup(failedCanvas, show);
}

void MainMenuManager::ShowFailedMoney(bool show) {
    showGroup(failedMoneyCanvas, show);
}

void MainMenuManager::GotoPlayScene() {
    PlaySFXMenu();
    // Calling an empty std::function throws, so a menu with no scene changer set just plays the
    // sound.
    if (loadScene) loadScene(kMatchBuildIndex);
}

void MainMenuManager::OpenPP(const std::string& address) {
    PlaySFXMenu();
    WebLink::open(address);
}

void MainMenuManager::OpenMore(const std::string& address) {
    PlaySFXMenu();
    WebLink::open(address);
}

void MainMenuManager::PlaySFXMenu() {
    AudioSource* src = audioSource.get();
    // The empty check also keeps the upper index below from becoming -1.
    if (!src || audioClip.empty()) return;
    src->playOneShot(audioClip[std::size_t(engine().random.range(0, int(audioClip.size()) - 1))]);
}

// Adds to the count in memory and does not move the saved login time, which onDestroy writes; a
// second call in the same visit would add the same hours again. With 6 tickets and 5 hours away
// the sum 11 is cut to 8.
void MainMenuManager::RefreshAttempt() {
    long long away = static_cast<long long>(Clock::now() - save().GetCurrentLastLoginTime());
    // The hours left over after whole days: 25 hours away give one ticket,
    // 24 give none, a clock set back takes some away.
    int hours = int((away / 3600) % 24);
    ownedDialySpin = std::min(ownedDialySpin + hours, kMaxTickets);
    save().SetOwnedTicketSpin(ownedDialySpin);
}

void MainMenuManager::UpdateTicket() {
    if (Text* t = txtOwnedTicket.get())
        t->text = std::to_string(ownedDialySpin) + "/" + std::to_string(kMaxTickets);
}

void MainMenuManager::setDailySpin(DailySpin* d) {
    dailySpinMain = Handle<DailySpin>(d);
}

AudioSource* MainMenuManager::musicPlayer() const {
    return musicManager.get();
}

// Checks for a ticket but does not take one: the count drops in DoSpinNow, so a video that is not
// watched to its end costs nothing.
void MainMenuManager::DoSpinValidation() {
    PlaySFXMenu();
    if (ownedDialySpin >= 1 && adsShowManager) {
        adsShowManager->ShowRewardedSpin();
    } else if (ownedDialySpin < 0) {
        if (Button* b = dailySpin.get()) b->interactable = false;
    } else {
        ShowFailed(true);
    }
    UpdateTicket();
}

void MainMenuManager::DoSpinNow() {
    --ownedDialySpin;
    if (DailySpin* d = dailySpinMain.get()) d->StartSpin();
    if (Button* b = dailySpin.get()) b->interactable = false;
    // Stored while the wheel is still turning, so leaving the menu before it stops does not give
    // the ticket back.
    save().SetOwnedTicketSpin(ownedDialySpin);
    startTask(WaitToSpinEnd());
}

// The wheel turns for 4 s; the button comes back a second after it stops.
Task MainMenuManager::WaitToSpinEnd() {
    co_await waitSeconds(5);
    if (Button* b = dailySpin.get()) b->interactable = true;
}

void MainMenuManager::SetInitSetting() {
    engine().settings.vSyncCount = 0;
    engine().settings.targetFrameRate = 60;
    SettingValueManager* settings = settingValueManager.get();
    // The frame rate above is set even without a settings manager; volumes and quality level then
    // stay as they are.
    if (!settings) return;
    ApplySettingMusic(settings->GetCurrentMusicVolume());
    // Set without notifying, so placing the slider at the saved value does not count as the player
    // moving it.
    if (Slider* s = musicSLider.get()) s->setValueWithoutNotify(settings->GetCurrentMusicVolume());
    ApplySettingSFX(settings->GetCurrentSFXVolume());
    if (Slider* s = sfxSLider.get()) s->setValueWithoutNotify(settings->GetCurrentSFXVolume());
    // The level chosen once stays chosen: a restart does not fall back to
    // another (the frame rate stays the menu's 60 until a level is picked).
    engine().settings.qualityLevel = std::clamp(settings->GetCurrentGraphics(), 0, 2);
}

void MainMenuManager::SetMusicVol(float v) {
    if (SettingValueManager* s = settingValueManager.get()) s->SetCurrentMusicVolume(v);
    ApplySettingMusic(v);
}

void MainMenuManager::SetSfxVol(float v) {
    if (SettingValueManager* s = settingValueManager.get()) s->SetCurrentSFXVolume(v);
    ApplySettingSFX(v);
}

void MainMenuManager::ApplySettingMusic(float v) {
    if (AudioSource* m = musicManager.get()) m->setVolume(v);
}

// Acts on the listener, so it reaches every source that does not ignore the listener volume, the
// menu's button sound included.
void MainMenuManager::ApplySettingSFX(float v) {
    AudioSystem::of(engine()).setListenerVolume(v);
}

void MainMenuManager::setGraphics(int level, int framesPerSecond) {
    PlaySFXMenu();
    engine().settings.qualityLevel = level;
    engine().settings.vSyncCount = 0;
    engine().settings.targetFrameRate = framesPerSecond;
    if (SettingValueManager* s = settingValueManager.get()) s->SetCurrentGraphics(level);
}

// A call with false is ignored in all three handlers, so an option being switched off cannot
// override the one just chosen.
void MainMenuManager::SetGraphicsValueLow(bool on) {
    if (on) setGraphics(0, 30);
}

void MainMenuManager::SetGraphicsValueMed(bool on) {
    if (on) setGraphics(1, 45);
}

void MainMenuManager::SetGraphicsValueHigh(bool on) {
    if (on) setGraphics(2, 60);
}

} // namespace bk
