#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Singleton.h"

namespace bk {

class AdsShowManager;
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class DailySpin;
class SaveManager;
class SettingValueManager;
class ShopManager;
class Slider;
class Text;

// The main menu: switches between its screens (main, shop, upgrade, daily
// spin, settings and two notices), plays the button sound, shows the stage,
// starts a match and opens the outside links. At its start it loads and
// refills the spin tickets and applies the saved volumes.
class MainMenuManager : public Singleton<MainMenuManager> {
public:
    static constexpr int kMatchBuildIndex = 2;
    static constexpr int kMaxTickets = 8;

    Handle<CanvasGroup> mainmenuCanvas;
    Handle<CanvasGroup> shopCanvas;
    Handle<CanvasGroup> failedMoneyCanvas;
    Handle<CanvasGroup> upgradeCanvas;
    // The scene changer: asked for a build index, it changes the scene.
    std::function<void(int buildIndex)> loadScene;
    Handle<CanvasGroup> canvasSetting;
    // Scene data only.
    Handle<SceneObject> characterHolder;
    std::vector<Handle<SceneObject>> availableChar;

private:
    Handle<SaveManager> saveManager;

public:
    Handle<ShopManager> shopManager;
    Handle<Text> txtStage;
    Handle<AdsShowManager> adsShowManager;
    int ownedDialySpin = kMaxTickets;
    Handle<Button> dailySpin;

private:
    Handle<DailySpin> dailySpinMain;

public:
    Handle<Text> txtOwnedTicket;
    Handle<CanvasGroup> failedCanvas;
    Handle<CanvasGroup> dailySpinCanvas;
    Handle<Slider> musicSLider;
    Handle<Slider> sfxSLider;

private:
    Handle<SettingValueManager> settingValueManager;
    Handle<AudioSource> musicManager;

public:
    Handle<AudioSource> audioSource;
    std::vector<std::shared_ptr<const AudioClip>> audioClip;

    // Menu start.
    void onStart() override;
    // Leaving the menu (for a match, or at exit) is the last visit.
    void onDestroy() override;

    void OpenMainMenuCanvas(bool show);
    void OpenShopCanvas(bool show);
    void OpenUpgrade(bool show);
    void OpenDailySpin(bool show);
    void OpenSetting(bool show);
    void ShowFailed(bool show);
    void ShowFailedMoney(bool show);
    void GotoPlayScene();
    void OpenPP(const std::string& address);
    void OpenMore(const std::string& address);
    void PlaySFXMenu();

    // Tickets: the hours away from the menu are added, at most kMaxTickets.
    void RefreshAttempt();
    void UpdateTicket();
    // The spin button: with a ticket, the spin video; without, the notice.
    void DoSpinValidation();
    // The spin video was watched: a ticket goes, the wheel turns.
    void DoSpinNow();

    // The saved volumes on the music player, the listener and the sliders,
    // and the saved graphics level.
    void SetInitSetting();
    void SetMusicVol(float v);
    void SetSfxVol(float v);
    void ApplySettingMusic(float v);
    void ApplySettingSFX(float v);
    void SetGraphicsValueLow(bool on);
    void SetGraphicsValueMed(bool on);
    void SetGraphicsValueHigh(bool on);

    // Set in the scene when the wheel is not on the manager's own object.
    void setDailySpin(DailySpin* d);
    AudioSource* musicPlayer() const;

private:
    SaveManager& save();
    Task WaitToSpinEnd();
    void setGraphics(int level, int framesPerSecond);
};

} // namespace bk
