/*
 * Reads the shop's JSON into a catalog, stopping at the first value that breaks a rule. The shared
 * instance goes through load, which reads the file, and parse, which checks prices and link
 * addresses before the cards. Cards are tied to the player's fighters by position, so the fighter
 * catalog has to be loaded first.
 */
#include "content/ShopCatalog.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "content/JsonReader.h"
#include "platform/services/WebLink.h"

namespace bk {

namespace {

constexpr JsonWording kWording{"an array", false};

// The upper bound lies below 2^24, so each whole number in range is exact as a float and fits an
// int. 250 passes, 250.5 is refused.
int coins(const JsonReader& r, float lo) {
    float v = r.number(lo, 10000000);
    if (v != std::floor(v)) r.fail("expected a whole number of coins");
    return int(v);
}

std::string address(const JsonReader& r) {
    std::string a = r.text();
    if (!WebLink::allowed(a)) r.fail("expected an http:// or https:// address, got \"" + a + "\"");
    return a;
}

} // namespace

ShopCatalog ShopCatalog::parse(std::string_view text, const std::string& file,
                               const FighterCatalog& fighters) {
    nlohmann::json doc = parseJson(text, file);
    JsonReader top(doc, file, "", kWording);
    top.only({"upgradePrice", "links", "cards"});
    ShopCatalog c;
    c.upgradePrice = coins(top.field("upgradePrice"), 1);
    JsonReader links = top.field("links");
    links.only({"privacy", "more"});
    c.privacyAddress = address(links.field("privacy"));
    c.moreAddress = address(links.field("more"));

    const std::vector<FighterCatalog::Entry>& players = fighters.match.playerList;
    JsonReader list = top.field("cards");
    // Equal sizes also keep players[i] in range in the loop below.
    if (list.size() != players.size())
        list.fail("needs one card per fighter of match.playerList in fighters.json (" +
                  std::to_string(players.size()) + "), got " + std::to_string(list.size()));
    std::set<std::string> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonReader e = list.at(i);
        e.only({"fighter", "name", "cost", "key"});
        Card card;
        card.fighter = e.field("fighter").text();
        // Order matters as well as content: swapping two cards for different fighters fails at the
        // first of them.
        if (card.fighter != players[i].fighter)
            e.field("fighter").fail("the card at this place sells \"" + players[i].fighter +
                                    "\" (match.playerList in fighters.json), got \"" +
                                    card.fighter + "\"");
        card.name = e.field("name").text();
        // A card may cost 0, while the upgrade price must be at least 1.
        card.cost = coins(e.field("cost"), 0);
        card.key = e.field("key").text();
        // Cards sharing a key would be bought together.
        if (!keys.insert(card.key).second)
            e.field("key").fail("\"" + card.key + "\" is used by another card");
        c.cards.push_back(std::move(card));
    }
    return c;
}

ShopCatalog ShopCatalog::load(const std::string& path, const FighterCatalog& fighters) {
    return parse(readDataFile(path, "the shop data file"), path, fighters);
}

const ShopCatalog& ShopCatalog::assets() {
    // Built on the first call; if loading throws, the static stays uninitialised and the next call
    // tries again.
    static const ShopCatalog catalog =
        load(std::string(BK_ASSET_DIR) + "/shop.json", FighterCatalog::assets());
    return catalog;
}

} // namespace bk
