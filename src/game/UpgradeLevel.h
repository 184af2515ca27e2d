#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class Button;
class SaveManager;
class SceneObject;
class ShopManager;
class Text;

// The upgrade screen's button: raises the saved player level by one for
// upgradePrice coins. Each level adds 1 % of the template's damage and hit
// points to the player's fighter from the next match on.
class UpgradeLevel : public Component {
public:
    Handle<ShopManager> shopManager;
    Handle<Text> txtLevel;
    Handle<Text> txtPrice;

private:
    Handle<SaveManager> saveManager;

public:
    int upgradePrice = 0; // the same for every level

private:
    Handle<Button> upgradeButton;

public:
    Handle<SceneObject> effect; // shown after an upgrade

    void onStart() override;
    void TryUpgrade();

private:
    SaveManager& save();
    void showLevel();
};

} // namespace bk
