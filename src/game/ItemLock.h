#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class Button;
class ChoosenWep;
class SaveManager;
class SceneObject;
class ShopManager;
class Text;

// The price and lock of a fighter not yet bought. Pressing it buys the
// fighter when the coins suffice; a locked fighter cannot be picked.
class ItemLock : public Component {
public:
    std::string PERFNAME; // the saved unlock flag's key
    int cost = 10000;
    Handle<SceneObject> lockGo; // the lock cover
    Handle<Text> txtCost;
    Handle<Button> buyWeapon; // scene data only
    Handle<ShopManager> shopManager;
    Handle<ChoosenWep> choosenWep; // found under the parent at start when unset

private:
    Handle<SaveManager> chapterStats;

public:
    void onStart() override;

    void UnlockWeapon();
    void CheckLock();
    void SetIsUnlocked(int v);
    bool GetIsUnlocked();

private:
    SaveManager& save();
};

} // namespace bk
