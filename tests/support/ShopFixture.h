#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace bk {
class CanvasGroup;
class ChoosenWep;
class ItemLock;
class MainMenuManager;
class ShopManager;
class Text;
} // namespace bk

namespace bk::test {

// A shop of stand-ins, one card per cost: a figure, a pick button with its
// chosen mark and a lock over it, under the saved keys "LOCK<i>"; and a menu
// with the not-enough-coins notice. Its engine has managers of its own and a
// fresh store, in memory or, to play a next run on it, in storeDir.
struct ShopFixture {
    explicit ShopFixture(const std::vector<int>& costs, const std::filesystem::path& storeDir = {});
    // Opens the shop's scene and runs its first frame: every creation and
    // start step, with whatever was saved before.
    void start();

    Engine engine;
    MainMenuManager* menu = nullptr;
    ShopManager* shop = nullptr;
    CanvasGroup* notice = nullptr;
    Text* gold = nullptr;
    std::vector<SceneObject*> figures, buttons, marks;
    std::vector<ChoosenWep*> picks;
    std::vector<ItemLock*> locks;

    // Which figures, pick buttons and marks are set active, as "f1 b1 m0".
    std::string shown() const;

private:
    void build(const std::vector<int>& costs);
};

} // namespace bk::test
