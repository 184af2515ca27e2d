/*
 * Builds a small shop scene in code and reports which of its parts are active. The constructor
 * picks the store and registers the scene but creates no objects. start() loads scene 1, whose
 * callback is build(), and steps one frame; until then the pointers are null and the vectors
 * empty.
 */
#include "support/ShopFixture.h"

#include "game/ChoosenWep.h"
#include "game/ItemLock.h"
#include "game/MainMenuManager.h"
#include "game/ShopManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace bk::test {

ShopFixture::ShopFixture(const std::vector<int>& costs, const std::filesystem::path& storeDir) {
    if (storeDir.empty())
        KeyValueStore::useInMemory(engine);
    else
        KeyValueStore::openShared(engine, storeDir);
    // costs is copied because the callback runs later, when the constructor's argument may be
    // gone. The captured this means the fixture must stay at one address.
    engine.registerScene(1, "Shop", [this, costs](Scene&) { build(costs); });
}

void ShopFixture::build(const std::vector<int>& costs) {
    SceneObject& m = engine.createObject("MainMenuManager");
    menu = &m.addComponent<MainMenuManager>();
    notice = &m.createChild("MoneyNotice").addComponent<CanvasGroup>();
    notice->show(false);
    menu->failedMoneyCanvas = notice;
    SceneObject& s = engine.createObject("ShopManager");
    shop = &s.addComponent<ShopManager>();
    gold = &s.createChild("Gold").addComponent<Text>();
    shop->txtGold = gold;
    shop->nextButton = &s.createChild("Next").addComponent<Button>();
    shop->prevButton = &s.createChild("Prev").addComponent<Button>();
    // Card i keeps index i in pick.pos, in its lock key and in the lists, so costs {0, 50} give
    // LOCK0 at 0 and LOCK1 at 50. The lists are only appended to, so call start() once per
    // fixture.
    for (std::size_t i = 0; i < costs.size(); ++i) {
        std::string n = std::to_string(i);
        SceneObject& figure = engine.createObject("Figure" + n);
        SceneObject& button = engine.createObject("Pick" + n);
        button.addComponent<Button>();
        SceneObject& mark = button.createChild("Mark");
        ChoosenWep& pick = button.addComponent<ChoosenWep>();
        pick.pos = int(i);
        pick.gameManager = shop;
        pick.markedGo = &mark;
        pick.txtName = &button.createChild("Name").addComponent<Text>();
        pick.NameBoxer = "FIGHTER " + n;
        SceneObject& lockObject = button.createChild("Lock");
        lockObject.addComponent<Button>();
        ItemLock& lock = lockObject.addComponent<ItemLock>();
        lock.PERFNAME = "LOCK" + n;
        lock.cost = costs[i];
        lock.lockGo = &lockObject;
        lock.txtCost = &lockObject.createChild("Cost").addComponent<Text>();
        lock.shopManager = shop;
        figures.push_back(&figure);
        buttons.push_back(&button);
        marks.push_back(&mark);
        picks.push_back(&pick);
        locks.push_back(&lock);
        shop->availableChar.emplace_back(&figure);
        shop->buttonCharacter.emplace_back(&button);
        shop->checkmarkCharacter.emplace_back(&mark);
    }
}

void ShopFixture::start() {
    engine.loadScene(1);
    engine.frame(0.02);
}

// Indices count from 0 and the groups keep the order f, b, m: figures 0 and 2 with button 0 active
// give "f0 f2 b0", and nothing active gives an empty string.
std::string ShopFixture::shown() const {
    std::string out;
    auto add = [&out](const std::vector<SceneObject*>& list, char tag) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) {
                if (!out.empty()) out.push_back(' ');
                out.push_back(tag);
                out.append(std::to_string(i));
            }
    };
    add(figures, 'f');
    add(buttons, 'b');
    add(marks, 'm');
    return out;
}

} // namespace bk::test
