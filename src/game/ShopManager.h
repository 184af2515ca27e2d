#pragma once
#include <vector>

#include "game/Singleton.h"

namespace bk {

class Button;
class MainMenuManager;
class SaveManager;
class Text;

// The menu's shop: shows one fighter at a time with next and previous,
// marks the chosen fighter, keeps the gold display, and is the only place
// where coins are tested and spent.
class ShopManager : public Singleton<ShopManager> {
private:
    Handle<SaveManager> saveManager;

public:
    Handle<Text> txtGold;
    // One entry per fighter index in each: the figure, its pick button, its
    // chosen mark.
    std::vector<Handle<SceneObject>> availableChar;
    std::vector<Handle<SceneObject>> buttonCharacter;
    std::vector<Handle<SceneObject>> checkmarkCharacter;
    Handle<Button> nextButton;
    Handle<Button> prevButton;

private:
    int counter = 0; // the fighter on show

public:
    Handle<SceneObject> characterHolder; // scene data only

private:
    Handle<MainMenuManager> mainMenuManager;

public:
    void onStart() override;

    void UpdareGold();
    // Shows the not-enough-coins notice when short; answers money >= price.
    bool CheckGold(int price);
    // Spends price when the coins suffice; answers whether they did.
    bool BuySomething(int price);
    void ChooseGlove(int index);
    void SetOnShopState(bool show);
    void RemoveAllCheckmark();
    void UpdateActiveCharacter();
    void OnNextButton();
    void OnPrevButton();

    int shownFighter() const { return counter; }

private:
    SaveManager& save();
    MainMenuManager* menu();
    void showOnly(int index);
};

} // namespace bk
