#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "content/FighterCatalog.h"

namespace bk {

// The numbers of the main menu's shop, assets/shop.json: one card per
// fighter of the player's list, in its order (the card at index i sells the
// fighter the match creates for choice i), the upgrade's price and the
// addresses of the two outside links. Loading checks every field against
// the fighter lists and throws std::runtime_error naming the file and the
// first bad field.
class ShopCatalog {
public:
    struct Card {
        std::string fighter; // the look's name in the player's list
        std::string name;    // what the card shows
        int cost = 0;        // coins; the first card is always owned
        std::string key;     // the saved unlock flag's key
    };

    std::vector<Card> cards;
    int upgradePrice = 1000;
    std::string privacyAddress;
    std::string moreAddress;

    static ShopCatalog parse(std::string_view text, const std::string& file,
                             const FighterCatalog& fighters);
    static ShopCatalog load(const std::string& path, const FighterCatalog& fighters);
    // assets/shop.json against assets/fighters.json, loaded once.
    static const ShopCatalog& assets();
};

} // namespace bk
