#include "game/MainMenuManager.h"

#include <algorithm>

#include "game/SaveManager.h"
#include "game/SettingValueManager.h"
#include "game/ShopManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/services/WebLink.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

void showGroup(const Handle<CanvasGroup>& g, bool show) {
    if (CanvasGroup* c = g.get()) c->show(show);
}

} // namespace

SaveManager& MainMenuManager::save() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance());
    return *saveManager;
}

void MainMenuManager::onStart() {
    save();
    if (!shopManager) shopManager = Handle<ShopManager>(ShopManager::GetInstance());
    if (!audioSource) audioSource = Handle<AudioSource>(object().getComponent<AudioSource>());
    OpenMainMenuCanvas(true);
    if (SceneObject* music = engine().findWithTag("Music"))
        if (auto* src = music->getComponent<AudioSource>()) {
            src->ignoreListenerVolume = true;
            musicManager = Handle<AudioSource>(src);
        }
    if (!settingValueManager)
        settingValueManager = Handle<SettingValueManager>(SettingValueManager::GetInstance());
    if (Text* t = txtStage.get()) t->text = "STAGE " + floatText(save().GetStage());
    ownedDialySpin = save().GetOwnedTicketSPin();
    RefreshAttempt();
    UpdateTicket();
    SetInitSetting();
}

void MainMenuManager::onDestroy() {
    // Straight to the store under the save manager's public key: the menu's
    // scene is being taken down, its save manager perhaps already gone.
    KeyValueStore::shared().setString(SaveManager::LASLOGININFOMEATIONKE,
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
    if (!src || audioClip.empty()) return;
    src->playOneShot(audioClip[std::size_t(engine().random.range(0, int(audioClip.size()) - 1))]);
}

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

void MainMenuManager::SetInitSetting() {
    engine().settings.vSyncCount = 0;
    engine().settings.targetFrameRate = 60;
    SettingValueManager* settings = settingValueManager.get();
    if (!settings) return;
    float music = settings->GetCurrentMusicVolume();
    if (AudioSource* m = musicManager.get()) m->setVolume(music);
    if (Slider* s = musicSLider.get()) s->setValueWithoutNotify(music);
    float sfx = settings->GetCurrentSFXVolume();
    AudioSystem::of(engine()).setListenerVolume(sfx);
    if (Slider* s = sfxSLider.get()) s->setValueWithoutNotify(sfx);
}

} // namespace bk
