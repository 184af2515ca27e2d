/*
 * Turns a press of the button on its own object into a purchase: the shop tests and takes the
 * coins, then the saved level goes up and the text is redrawn from the save.
 */
#include "game/UpgradeLevel.h"

#include <string>

#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bk {

SaveManager& UpgradeLevel::save() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *saveManager;
}

void UpgradeLevel::showLevel() {
    if (Text* t = txtLevel.get()) t->text = "LEVEL " + floatText(save().GetPlayerLevel());
}

void UpgradeLevel::onStart() {
    save();
    showLevel();
    if (Text* t = txtPrice.get()) t->text = std::to_string(upgradePrice);
    upgradeButton = Handle<Button>(object().getComponent<Button>());
    if (Button* b = upgradeButton.get()) {
        Handle<UpgradeLevel> self(this);
        b->addListener([self] {
            if (UpgradeLevel* u = self.get()) u->TryUpgrade();
        });
    }
}

void UpgradeLevel::TryUpgrade() {
    ShopManager* shop = shopManager.get();
    // CheckGold comes first because it shows the notice when coins are short; BuySomething would
    // refuse silently.
    if (!shop || !shop->CheckGold(upgradePrice)) return;
    if (!shop->BuySomething(upgradePrice)) return;
    // Reached only once the coins are spent. At level 3 with 250 coins and a price of 100, this
    // leaves level 4 and 150 coins.
    save().SetPlayerLevel(save().GetPlayerLevel() + 1);
    if (SceneObject* e = effect.get()) e->setActive(true);
    showLevel();
}

} // namespace bk
