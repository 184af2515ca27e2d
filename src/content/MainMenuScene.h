#pragma once
#include <vector>

#include "platform/scene/Engine.h"

namespace bk {

// The main menu scene (build index 1), built in code: the menu and shop
// managers, a small stage on which the fighter on show stands (a live
// ragdoll on its drives, one per card of assets/shop.json), and the screens
// as canvas groups — main, shop, upgrade, daily spin with its wheel and claim
// screen, settings, and the not-enough-coins and no-spin notices — with the
// gold display above them; the scene changer, the advertising manager and a
// music player (which goes again when one plays on from the start-up scene).
//
// Interface objects by name (tests press them): Canvas/Gold/Amount;
// Canvas/MainScreen/{StageText, PlayButton, ShopButton, UpgradeButton,
// SpinButton, SettingsButton, PrivacyButton, MoreButton};
// Canvas/ShopScreen/{ShopBackButton, PrevButton, NextButton, Card<i>} where
// Card<i> holds Name, Chosen and PickButton, and PickButton holds Lock (the
// buy button, with Cost); Canvas/UpgradeScreen/{BuyLevelButton/Price, Level, Effect,
// UpgradeBackButton}; Canvas/SpinScreen/{Tickets, SpinBackButton};
// Canvas/SettingsScreen/SettingsCloseButton;
// Canvas/MoneyNotice/MoneyNoticeCloseButton;
// Canvas/FailedNotice/FailedNoticeCloseButton. The fighters stand as
// Stage/Preview<i>.
class MainMenuScene {
public:
    static constexpr const char* kSceneName = "Main Menu";
    static constexpr int kBuildIndex = 1;

    static void registerScene(Engine& engine);
    // The scene's build, in the steps a background load takes one a frame.
    static std::vector<SceneBuilder> steps();
};

} // namespace bk
