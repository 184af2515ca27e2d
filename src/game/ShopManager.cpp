/*
 * Browsing and choosing are kept apart: next and previous move only the counter and the figures
 * shown, while the saved index changes only on a choice. Start-up reads that saved index into the
 * counter, then fills the gold text, shows the figure and hooks up the two buttons. A purchase
 * goes through the save manager's balance and refreshes the gold text afterwards.
 */
#include "game/ShopManager.h"

#include <string>

#include "game/MainMenuManager.h"
#include "game/SaveManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {
void setActive(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->setActive(on);
}
void setAll(const std::vector<Handle<SceneObject>>& list, bool on) {
    for (const auto& h : list) setActive(h, on);
}
// An index outside the list is ignored, so a saved fighter index with no entry in one of the lists
// switches nothing on there.
void setAt(const std::vector<Handle<SceneObject>>& list, int index, bool on) {
    if (index >= 0 && std::size_t(index) < list.size()) setActive(list[std::size_t(index)], on);
}
} // namespace

// Looked up on first use and again whenever the handle has gone empty.
SaveManager& ShopManager::save() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *saveManager;
}

MainMenuManager* ShopManager::menu() {
    if (!mainMenuManager)
        mainMenuManager = Handle<MainMenuManager>(MainMenuManager::GetInstance(engine()));
    return mainMenuManager.get();
}

void ShopManager::onStart() {
    save();
    menu();
    counter = save().GetSelectedCharacter();
    UpdareGold();
    UpdateActiveCharacter();
    // The listeners hold a handle instead of a bare this, so a press that comes after the shop is
    // gone does nothing.
    Handle<ShopManager> self(this);
    if (Button* b = nextButton.get())
        b->addListener([self] {
            if (ShopManager* s = self.get()) s->OnNextButton();
        });
    if (Button* b = prevButton.get())
        b->addListener([self] {
            if (ShopManager* s = self.get()) s->OnPrevButton();
        });
}

void ShopManager::UpdareGold() {
    if (Text* t = txtGold.get()) t->text = std::to_string(save().GetOwnedMoney());
}

bool ShopManager::CheckGold(int price) {
    int money = save().GetOwnedMoney();
    if (money < price)
        if (MainMenuManager* m = menu()) m->ShowFailedMoney(true);
    return money >= price;
}

// Tests the balance itself and so does not depend on CheckGold having run, but shows no notice
// when short. With 500 coins a price of 200 leaves 300; a price equal to the balance is accepted
// and leaves 0.
bool ShopManager::BuySomething(int price) {
    if (MainMenuManager* m = menu()) m->PlaySFXMenu();
    int money = save().GetOwnedMoney();
    if (money < price) return false;
    save().SetOwnedMoney(money - price);
    UpdareGold();
    return true;
}

void ShopManager::ChooseGlove(int index) {
    if (MainMenuManager* m = menu()) m->PlaySFXMenu();
    RemoveAllCheckmark();
    save().SetSelectedCharacter(index);
}

void ShopManager::SetOnShopState(bool) {
    // Everything goes off first, so only the saved fighter's entries are lit at the end, whatever
    // was on show before.
    setAll(availableChar, false);
    setAll(buttonCharacter, false);
    setAll(checkmarkCharacter, false);
    int chosen = save().GetSelectedCharacter();
    setAt(availableChar, chosen, true);
    setAt(buttonCharacter, chosen, true);
    setAt(checkmarkCharacter, chosen, true);
}

void ShopManager::RemoveAllCheckmark() {
    setAll(checkmarkCharacter, false);
}

void ShopManager::UpdateActiveCharacter() {
    for (std::size_t i = 0; i < availableChar.size(); ++i)
        setActive(availableChar[i], int(i) == counter);
}

void ShopManager::showOnly(int index) {
    for (std::size_t i = 0; i < availableChar.size(); ++i)
        setActive(availableChar[i], int(i) == index);
    for (std::size_t i = 0; i < buttonCharacter.size(); ++i)
        setActive(buttonCharacter[i], int(i) == index);
}

void ShopManager::OnNextButton() {
    ++counter;
    // Wraps past the end: with three figures, 2 becomes 3 and then 0.
    if (counter >= int(availableChar.size())) counter = 0;
    showOnly(counter);
    if (MainMenuManager* m = menu()) m->PlaySFXMenu();
}

void ShopManager::OnPrevButton() {
    --counter;
    // Wraps the other way: with three figures, 0 becomes -1 and then 2.
    if (counter < 0) counter = int(availableChar.size()) - 1;
    showOnly(counter);
    if (MainMenuManager* m = menu()) m->PlaySFXMenu();
}

} // namespace bk
