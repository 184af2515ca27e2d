/*
 * Holds the fighter data to the rules a match relies on, from two sides. The shipped lists are
 * read through the catalogue and compared with one another, and their sizes with the templates
 * built from them. Then the shipped document is spoilt in one place at a time, written back to
 * text and parsed, and the whole error message is compared. Rewording an error or moving a field
 * in the data therefore means changing the table of cases as well.
 */
#include "content/MatchRoster.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "content/FighterCatalog.h"
#include "support/ShippedData.h"

namespace bk::test {
namespace {

using nlohmann::json;

json shipped() {
    return shippedData("fighters.json");
}

// An accepted document gives an empty string, so a fault the parser lets through shows up as a
// mismatch with the expected message. An exception that is not a runtime_error passes through and
// fails the test.
std::string errorOf(const json& doc) {
    try {
        FighterCatalog::parse(doc.dump(), "fighters.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The mean is taken over stat sets, not fighters: one fighter with bonuses 10 and 20 beside
// another with 60 gives 90 / 3 = 30. A list without stat sets would divide 0 by 0, so callers
// check first that it has entries.
float meanBonusHp(const std::vector<FighterCatalog::Entry>& list) {
    float sum = 0;
    int n = 0;
    for (const auto& e : list)
        for (const auto& s : e.stats) {
            sum += s.bonusHp;
            ++n;
        }
    return sum / float(n);
}

TEST(MatchRoster, TheShippedListsGiveFourLooksRarerToughEnemiesAndBigHeavyBosses) {
    const FighterCatalog& c = FighterCatalog::assets();
    const FighterCatalog::Roster& r = c.match;
    ASSERT_GE(r.playerList.size(), 4u);
    ASSERT_FALSE(r.enemyListNormal.empty());
    ASSERT_FALSE(r.enemyList.empty());
    ASSERT_FALSE(r.bossList.empty());
    EXPECT_GT(meanBonusHp(r.enemyList), meanBonusHp(r.enemyListNormal));
    for (const auto& boss : r.bossList) {
        const FighterCatalog::Look& b = *c.find(boss.fighter);
        // Every boss is held against every normal enemy, so the smallest boss must still stand
        // taller and weigh more than the largest of them.
        for (const auto& e : r.enemyListNormal) {
            const FighterCatalog::Look& n = *c.find(e.fighter);
            EXPECT_GT(b.height, n.height) << boss.fighter << " against " << e.fighter;
            EXPECT_GT(b.mass, n.mass) << boss.fighter << " against " << e.fighter;
        }
    }
    // Every list gives templates, the player's in the order of the shop's indices.
    MatchRoster::Lists l = MatchRoster::lists(c, {});
    EXPECT_EQ(l.playerList.size(), r.playerList.size());
    EXPECT_EQ(l.bossList.size(), r.bossList.size());
}

TEST(MatchRoster, AFaultInTheListsNamesTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no match section", [](json& j) { j.erase("match"); }, "fighters.json: match: missing"},
        {"a list left out", [](json& j) { j["match"].erase("bossList"); },
         "fighters.json: match.bossList: missing"},
        {"an empty list", [](json& j) { j["match"]["enemyList"] = json::array(); },
         "fighters.json: match.enemyList: needs at least one fighter"},
        {"a look that is not there",
         [](json& j) { j["match"]["playerList"][1]["fighter"] = "Nobody"; },
         "fighters.json: match.playerList[1].fighter: no fighter named \"Nobody\" in fighters"},
        {"no stat set", [](json& j) { j["match"]["bossList"][0]["stats"] = json::array(); },
         "fighters.json: match.bossList[0].stats: needs at least one stat set"},
        {"a misspelt bonus",
         [](json& j) { j["match"]["enemyListNormal"][0]["stats"][0]["bonusHP"] = 5; },
         "fighters.json: match.enemyListNormal[0].stats[0].bonusHP: unknown field"},
        {"a bonus out of range",
         [](json& j) { j["match"]["playerList"][0]["stats"][0]["bonusHp"] = -100; },
         "fighters.json: match.playerList[0].stats[0].bonusHp: expected a number from -90 to "
         "1000, got -100"},
        {"an unknown list", [](json& j) { j["match"]["enemyListHard"] = json::array(); },
         "fighters.json: match.enemyListHard: unknown field"},
        {"a mass too heavy", [](json& j) { j["fighters"][0]["mass"] = 3; },
         "fighters.json: fighters[0].mass: expected a number from 0.6 to 2, got 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one fault from hiding or adding to the next.
        json doc = shipped();
        c.spoil(doc);
        EXPECT_EQ(errorOf(doc), c.message);
    }
}

} // namespace
} // namespace bk::test
