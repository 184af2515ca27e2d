/*
 * Checks the shop's data against the fighter catalogue it depends on. The shipped shop must offer
 * the players' fighters in the same order, since a card and a fighter are matched by index, and
 * its prices must suit the coins a new player has. Single faults are then put into copies of the
 * shipped document to see that the parser names the file and the field.
 */
#include "content/ShopCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ShippedData.h"

namespace bk::test {
namespace {

using nlohmann::json;

// Cards are checked against the shipped fighters, so the expected messages depend on that list
// too. Accepted text gives an empty string, which matches none of the expected messages.
std::string errorOf(const std::string& text) {
    try {
        ShopCatalog::parse(text, "shop.json", FighterCatalog::assets());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ShopCatalog, TheShippedShopSellsEveryFighterOfThePlayersListInItsOrder) {
    const ShopCatalog& shop = ShopCatalog::assets();
    const auto& players = FighterCatalog::assets().match.playerList;
    // Equal sizes are asserted first, because the loop reads both lists with one index.
    ASSERT_EQ(shop.cards.size(), players.size());
    for (std::size_t i = 0; i < players.size(); ++i)
        EXPECT_EQ(shop.cards[i].fighter, players[i].fighter);
    // A fresh installation's 10000 coins buy something, but not everything.
    int cheapest = shop.cards[1].cost, dearest = shop.cards[1].cost;
    // Card 0 is left out because a fresh store already fights with the first fighter. With costs
    // 0, 4000 and 12000 the bounds are 4000 and 12000; counting the first card would make the
    // lower one 0 and its check meaningless.
    for (std::size_t i = 1; i < shop.cards.size(); ++i) {
        cheapest = std::min(cheapest, shop.cards[i].cost);
        dearest = std::max(dearest, shop.cards[i].cost);
    }
    EXPECT_LE(cheapest, 10000);
    EXPECT_GT(dearest, 10000);
    EXPECT_GT(shop.upgradePrice, 0);
}

TEST(ShopCatalog, AFaultNamesTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // The swapped and doubled cards are reported with names and keys from the shipped data, so
    // renaming those there means changing the messages here.
    const Case cases[] = {
        {"a card short", [](json& j) { j["cards"].erase(j["cards"].size() - 1); },
         "shop.json: cards: needs one card per fighter of match.playerList in fighters.json"},
        {"cards swapped", [](json& j) { std::swap(j["cards"][0], j["cards"][1]); },
         "shop.json: cards[0].fighter: the card at this place sells \"Rookie\""},
        {"a key twice", [](json& j) { j["cards"][2]["key"] = j["cards"][1]["key"]; },
         "shop.json: cards[2].key: \"BRUISERUNLOCKED\" is used by another card"},
        {"part of a coin", [](json& j) { j["cards"][1]["cost"] = 99.5; },
         "shop.json: cards[1].cost: expected a whole number of coins"},
        {"a negative price", [](json& j) { j["cards"][1]["cost"] = -5; },
         "shop.json: cards[1].cost: expected a number from 0"},
        {"a free upgrade", [](json& j) { j["upgradePrice"] = 0; },
         "shop.json: upgradePrice: expected a number from 1"},
        {"a link that is no web address",
         [](json& j) { j["links"]["more"] = "file:///etc/passwd"; },
         "shop.json: links.more: expected an http:// or https:// address, got "
         "\"file:///etc/passwd\""},
        {"a misspelt field", [](json& j) { j["cards"][0]["price"] = 3; },
         "shop.json: cards[0].price: "},
        {"no name", [](json& j) { j["cards"][3].erase("name"); },
         "shop.json: cards[3].name: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = shippedData("shop.json");
        c.spoil(doc);
        std::string e = errorOf(doc.dump());
        // rfind from position 0 finds the message only at the very start, so an entry may give
        // just the beginning, as the misspelt field does, and leave the rest of the wording open.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << "one line";
    }
}

} // namespace
} // namespace bk::test
