/*
 * Tests the weapon catalogue from both ends: the file the game loads must cover each weapon shape,
 * and a faulty text must be refused with a message that leads to the fault. The faulty texts are
 * made from one good club by swapping a single piece of its JSON, so each has one thing wrong.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/WeaponCatalog.h"
#include "content/WeaponTemplate.h"

namespace bk {
namespace {

// The closing brace is left off, so whoever uses this text must add it.
const char* kClub = R"({"name": "Club", "shape": "club", "length": 0.75, "mass": 0.9,
  "colors": {"grip": "#6b4423", "head": "#8b5a2b"}, "attackForce": 0.3, "hitCount": 3,
  "hit": {"speed": 6, "head": 25, "body": 14, "limb": 8}, "sounds": {"attack": "heavy"})";

std::string file(const std::string& weapon) {
    return R"({"weapons": [)" + weapon + "]}";
}

// kClub with one field's text replaced.
std::string club(const std::string& from, const std::string& to) {
    // Only the first match is replaced. The search minds case, so "club" in quotes finds the shape
    // and not the name "Club".
    std::string s = std::string(kClub) + "}";
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

TEST(WeaponCatalog, TheShippedFileHasEveryKindOfWeapon) {
    const WeaponCatalog& c = WeaponCatalog::assets();
    using S = WeaponCatalog::Shape;
    for (S s : {S::Club, S::Sword, S::Spear, S::Axe, S::Pistol, S::Burst, S::Blaster}) {
        bool found = false;
        for (const auto& w : c.weapons) found = found || w.shape == s;
        EXPECT_TRUE(found) << int(s);
    }
    EXPECT_EQ(WeaponTemplate::all().size(), c.weapons.size());
    EXPECT_TRUE(c.find("Sword")->blade);
    EXPECT_TRUE(c.find("Spear")->pierce);
    EXPECT_TRUE(c.find("Axe")->blade && c.find("Axe")->pierce);
}

TEST(WeaponCatalog, AFaultNamesTheFileAndTheField) {
    struct Case {
        std::string text, expected;
    };
    // The index in each message counts from 0, so the second of two equal clubs is reported as
    // weapons[1].
    const Case cases[] = {
        {file(club("\"mass\": 0.9", "\"mass\": 9")), "weapons[0].mass: expected a number from"},
        {file(club("\"club\"", "\"mace\"")), "weapons[0].shape: expected one of"},
        {file(club("\"#6b4423\"", "\"brown\"")),
         "weapons[0].colors.grip: expected a colour such as"},
        {file(club("\"heavy\"", "\"boom\"")), "weapons[0].sounds.attack: no sound named"},
        {file(club("\"hitCount\"", "\"hitcount\"")), "weapons[0].hitcount: unknown field"},
        {file(club("\"club\"", "\"pistol\"")), "weapons[0].gun: missing"},
        {file(std::string(kClub) + "}," + kClub + "}"), "weapons[1].name: \"Club\" is used twice"},
        {R"({"weapons": []})", "weapons: needs at least one weapon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            WeaponCatalog::parse(c.text, "weapons.json");
            ADD_FAILURE() << "a bad file was taken";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(what.rfind("weapons.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace bk
