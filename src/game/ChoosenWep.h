#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class SaveManager;
class SceneObject;
class ShopManager;
class Text;

// A fighter card's pick button: pressing it makes its fighter the one the
// next match uses, and shows the card's chosen mark.
class ChoosenWep : public Component {
public:
    int pos = 0; // the fighter's index
    Handle<ShopManager> gameManager;
    Handle<SceneObject> markedGo; // this fighter's chosen mark

private:
    Handle<SaveManager> chapterStats;

public:
    Handle<Text> txtName;
    std::string NameBoxer; // the fighter's display name

    void onCreate() override;
    void onEnable() override;

    void ChangeWeapon();

private:
    SaveManager& save();
    void markIfChosen();
};

} // namespace bk
