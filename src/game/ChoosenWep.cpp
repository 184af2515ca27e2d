/*
 * Wires the card's button to the shop: a press hands over the fighter's index, then the mark is
 * set from the saved selection and the component switches itself off.
 */
#include "game/ChoosenWep.h"

#include "game/SaveManager.h"
#include "game/ShopManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bk {

SaveManager& ChoosenWep::save() {
    if (!chapterStats) chapterStats = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *chapterStats;
}

void ChoosenWep::markIfChosen() {
    if (SceneObject* m = markedGo.get()) m->setActive(pos == save().GetSelectedCharacter());
}

void ChoosenWep::onCreate() {
    save();
    if (auto* b = object().getComponent<Button>()) {
        // The listener holds a handle, not `this`, so a press that finds the card gone does
        // nothing.
        Handle<ChoosenWep> self(this);
        b->addListener([self] {
            if (ChoosenWep* c = self.get()) c->ChangeWeapon();
        });
    }
    markIfChosen();
    if (Text* t = txtName.get()) t->text = NameBoxer;
}

void ChoosenWep::onEnable() {
    if (Text* t = txtName.get()) t->text = NameBoxer;
}

void ChoosenWep::ChangeWeapon() {
    if (ShopManager* s = gameManager.get()) s->ChooseGlove(pos);
    // Comes after the shop's call, since the mark follows the saved selection.
    markIfChosen();
    setEnabled(false);
}

} // namespace bk
