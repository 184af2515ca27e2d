/*
 * Keeps a fighter's pick button disabled until its unlock flag is stored. Start and purchase both
 * write the flag first and then call CheckLock, which rereads it and sets the cover and the button
 * to match.
 */
#include "game/ItemLock.h"

#include "game/ChoosenWep.h"
#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bk {

SaveManager& ItemLock::save() {
    if (!chapterStats) chapterStats = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *chapterStats;
}

void ItemLock::onStart() {
    if (auto* b = object().getComponent<Button>()) {
        Handle<ItemLock> self(this);
        b->addListener([self] {
            if (ItemLock* l = self.get()) l->UnlockWeapon();
        });
    }
    // A reference set in the scene wins; otherwise the search covers the parent's whole subtree,
    // and without a parent there is no pick button to control.
    if (!choosenWep)
        if (Transform* parent = transform().parent())
            choosenWep = Handle<ChoosenWep>(parent->object().getComponentInChildren<ChoosenWep>());
    save();
    if (Text* t = txtCost.get()) t->text = std::to_string(cost);
    // The first fighter is always owned.
    if (ChoosenWep* c = choosenWep.get(); c && c->pos == 0) SetIsUnlocked(1);
    CheckLock();
}

void ItemLock::CheckLock() {
    bool owned = GetIsUnlocked();
    if (SceneObject* l = lockGo.get()) l->setActive(!owned);
    if (ChoosenWep* c = choosenWep.get())
        if (auto* pick = c->object().getComponent<Button>()) pick->setEnabled(owned);
}

void ItemLock::UnlockWeapon() {
    ShopManager* shop = shopManager.get();
    // The order matters: the price is taken only if the coins suffice, and the flag is written
    // only if the purchase went through.
    if (shop && shop->CheckGold(cost) && shop->BuySomething(cost)) SetIsUnlocked(1);
    CheckLock();
}

// The unlock flags are the shop's own keys, beside the save manager's.
void ItemLock::SetIsUnlocked(int v) {
    KeyValueStore::shared(engine()).setInt(PERFNAME, v);
}

bool ItemLock::GetIsUnlocked() {
    // A key never written reads as 0, so a fighter starts out locked.
    return KeyValueStore::shared(engine()).getInt(PERFNAME, 0) != 0;
}

} // namespace bk
