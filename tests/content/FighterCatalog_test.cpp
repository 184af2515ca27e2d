/*
 * Checks that the fighter data is read with the right values and that bad data is refused with one
 * short line naming the file and, where it can, the field or the position. The two tests of broken
 * text share one path: a document is spoilt in one place, parsed through errorOf, and the start of
 * the message is compared. The loading tests use real paths instead: one with nothing there, a
 * folder, and a file stripped of its permissions, which has to be opened by an ordinary user. The
 * shared catalog of shipped assets is read here and not changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "content/FighterCatalog.h"
#include "support/OrdinaryUser.h"
#include "support/ShippedData.h"

namespace bk::test {
namespace {

using nlohmann::json;

// Returned by value, so a case can spoil its document without the edit leaking into the next one.
json shipped() {
    return shippedData("fighters.json");
}

// Gives the error text of a parse, or an empty string when the text is accepted; an empty string
// cannot start with a wanted message, so an accepted fault still fails its case. The JSON
// library's own exceptions derive from std::exception and not from std::runtime_error, so one that
// the parser let through unwrapped would escape from here and fail the test.
std::string errorOf(const std::string& text) {
    try {
        FighterCatalog::parse(text, "fighters.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(FighterCatalog, TheShippedFileHoldsAPersonOfSeventyOneKilograms) {
    const FighterCatalog& c = FighterCatalog::assets();
    const FighterCatalog::Rig& r = c.rig;
    // Root, lower body, upper body and head occur once; the arm, hand, leg and foot masses are
    // given for one side and so count twice.
    float total = r.rootMass + r.bodyLowerMass + r.bodyUpperMass + r.headMass +
                  2 * (r.armMass + r.handMass + r.legMass + r.footMass);
    EXPECT_FLOAT_EQ(total, 71);
    ASSERT_FALSE(c.fighters.empty());
    EXPECT_NE(c.find("Rookie"), nullptr);
    EXPECT_EQ(c.find("Nobody"), nullptr);
    EXPECT_FLOAT_EQ(c.find("Rookie")->height, 1.8f);
    // A pair of hex digits becomes a share of 255: d6 is 214, so red is about 0.839.
    EXPECT_NEAR(c.find("Rookie")->shirt.r, 0xd6 / 255.0f, 1e-6f);
    EXPECT_EQ(c.rig.hand.rest, Vec3(12, 0, 0));
    // A stat set may start its fighter with a weapon; one without starts bare-handed.
    EXPECT_TRUE(bool(c.match.bossList.front().stats.front().starterWeapon));
    EXPECT_FALSE(bool(c.match.playerList.front().stats.front().starterWeapon));
}

TEST(FighterCatalog, AFaultNamesTheFileAndTheField) {
    struct Case {
        const char* what;
        // Edits the parsed document in place, before it is written back to text for the parser.
        std::function<void(json&)> spoil;
        // What the error must begin with; anything after it is left open.
        const char* message;
    };
    const Case cases[] = {
        {"missing mass", [](json& j) { j["rig"]["masses"].erase("head"); },
         "fighters.json: rig.masses.head: missing"},
        {"mass out of range", [](json& j) { j["rig"]["masses"]["root"] = -1; },
         "fighters.json: rig.masses.root: expected a number from 0.5 to 100, got -1"},
        {"mass as text", [](json& j) { j["rig"]["masses"]["leg"] = "8"; },
         "fighters.json: rig.masses.leg: expected a number"},
        {"twist upside down",
         [](json& j) {
             // A braced list of two numbers becomes a JSON array, here low 40 and high -40, so it
             // is the order of the pair that gets refused.
             j["rig"]["joints"]["leg"]["twist"] = {40, -40};
         },
         "fighters.json: rig.joints.leg.twist: low must not be above high"},
        {"rest of two angles",
         [](json& j) {
             j["rig"]["joints"]["arm"]["rest"] = {0, 0};
         },
         "fighters.json: rig.joints.arm.rest: expected three angles"},
        {"bad colour", [](json& j) { j["fighters"][1]["colors"]["skin"] = "tan"; },
         "fighters.json: fighters[1].colors.skin: expected a colour such as \"#d64541\", got "
         "\"tan\""},
        {"too tall", [](json& j) { j["fighters"][0]["height"] = 3; },
         "fighters.json: fighters[0].height: expected a number from 1.4 to 2.3, got 3"},
        {"same name twice", [](json& j) { j["fighters"][2]["name"] = j["fighters"][0]["name"]; },
         "fighters.json: fighters[2].name: \"Rookie\" is used twice"},
        {"no fighters", [](json& j) { j["fighters"] = json::array(); },
         "fighters.json: fighters: needs at least one fighter"},
        {"fighters not a list", [](json& j) { j["fighters"] = 3; },
         "fighters.json: fighters: expected an array"},
        {"slow motion switch as a number", [](json& j) { j["rig"]["noInputMotion"] = 1; },
         "fighters.json: rig.noInputMotion: expected true or false"},
        {"starting weapon not in the weapons file",
         [](json& j) { j["match"]["bossList"][0]["stats"][0]["starterWeapon"] = "Trident"; },
         "fighters.json: match.bossList[0].stats[0].starterWeapon: no weapon named \"Trident\" "
         "in weapons.json"},
        // Unknown fields are refused at every level, as a misspelt optional
        // one would otherwise be left at its default without a word.
        {"a top-level extra", [](json& j) { j["extra"] = 1; },
         "fighters.json: extra: unknown field"},
        {"a misspelt mass", [](json& j) { j["fighters"][0]["mas"] = 1.2; },
         "fighters.json: fighters[0].mas: unknown field"},
        {"a misspelt twist",
         [](json& j) {
             // The value is a well-formed pair, which leaves the misspelt key as the one fault.
             j["rig"]["joints"]["hand"]["twistt"] = {0, 1};
         },
         "fighters.json: rig.joints.hand.twistt: unknown field"},
        {"an extra rig part", [](json& j) { j["rig"]["tail"] = {}; },
         "fighters.json: rig.tail: unknown field"},
        {"an extra mass", [](json& j) { j["rig"]["masses"]["tail"] = 1; },
         "fighters.json: rig.masses.tail: unknown field"},
        {"an extra joint", [](json& j) { j["rig"]["joints"]["tail"] = {}; },
         "fighters.json: rig.joints.tail: unknown field"},
        {"an extra colour", [](json& j) { j["fighters"][1]["colors"]["eyes"] = "#000000"; },
         "fighters.json: fighters[1].colors.eyes: unknown field"},
        // What the file holds is quoted short and on one line.
        {"a name holding a newline",
         [](json& j) { j["match"]["bossList"][0]["fighter"] = "Boss\nresult: ok"; },
         "fighters.json: match.bossList[0].fighter: no fighter named \"Boss\\x0aresult: ok\" in "
         "fighters"},
        {"a huge colour",
         [](json& j) { j["fighters"][0]["colors"]["hair"] = std::string(1 << 20, 'x'); },
         "fighters.json: fighters[0].colors.hair: expected a colour such as \"#d64541\", got "
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (1048576 bytes)"},
        {"a huge unknown key", [](json& j) { j["rig"][std::string(500, 'k') + "\t"] = 1; },
         "fighters.json: rig.\"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\" "
         "(501 bytes): unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = shipped();
        c.spoil(doc);
        // Writing the document out escapes control characters, so the newline and the tab of the
        // cases above arrive as valid JSON, and it is the error text that has to keep them off its
        // line.
        const std::string message = errorOf(doc.dump());
        // A search from the back starting at 0 can match only at the very beginning, which makes
        // this a "starts with" test. The printed part is cut, so a message that quoted the
        // megabyte colour whole would not flood the log.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message.substr(0, 300);
        EXPECT_EQ(message.find('\n'), std::string::npos);
        // The colour holds 1048576 bytes and the unknown key 501, so neither can be quoted in full
        // and still pass.
        EXPECT_LT(message.size(), 300u);
    }
}

TEST(FighterCatalog, ASyntaxErrorNamesTheLineAndColumn) {
    struct Case {
        // Owns its text, as the last case is put together at run time.
        std::string text;
        const char* message;
    };
    // Columns count from 1, and an unexpected end is placed one past the last character: the first
    // text has 8 characters and fails at 9. In the last, 7 characters come before 10485760 of
    // filler, so the end is at 10485768. A raw line break counts as the next column of the line it
    // ends, hence 1:9. The number overflow carries no position.
    for (const Case& c : {
             Case{"{\"rig\": ", "fighters.json:1:9: not valid JSON: unexpected end of input"},
             Case{"{\n  \"rig\": {},\n  \"fighters\" []\n}",
                  "fighters.json:3:14: not valid JSON: unexpected '['; expected ':'"},
             Case{"{\"a\": \"x\ny\"}", "fighters.json:1:9: not valid JSON: invalid string: "
                                       "control character U+000A (LF) must be escaped"},
             Case{"{\"rig\": 1e999}", "fighters.json: not valid JSON: number overflow parsing "
                                      "\"1e999\""},
             Case{"{\"a\": \"" + std::string(10 << 20, 'z'),
                  "fighters.json:1:10485768: not valid JSON: invalid string: missing closing "
                  "quote"},
         }) {
        const std::string message = errorOf(c.text);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message.substr(0, 300);
        // Keeps the ten megabytes of unclosed string out of the message.
        EXPECT_LT(message.size(), 200u);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(FighterCatalog, AMissingFileIsOneClearLine) {
    try {
        FighterCatalog::load("/nonexistent/fighters.json");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "/nonexistent/fighters.json: cannot be read; the fighter data file is missing");
    }
    // A folder where the file should be is named as one, not read as bad JSON.
    const std::string folder = testing::TempDir() + "fighters-folder.json";
    // Does not fail when the folder is already there, so a leftover from an earlier run does no
    // harm.
    std::filesystem::create_directories(folder);
    try {
        FighterCatalog::load(folder);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  folder + ": is a folder; the fighter data file must be a file");
    }
    std::filesystem::remove(folder);
}

TEST(FighterCatalog, AFileThatCannotBeReadIsNamedAsSuch) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(testing::TempDir()) / "fighters-unreadable.json";
    fs::copy_file(std::string(BK_ASSET_DIR) + "/fighters.json", file,
                  fs::copy_options::overwrite_existing);
    // Comes after the copy, which has to be able to write the file. With no mode bits left,
    // opening it is refused even to its owner, unless that is root.
    fs::permissions(file, fs::perms::none);
    // Read by an ordinary user: root would read it whatever its mode.
    ChildRun run = asOrdinaryUser([&] {
        // The outcome is handed back as a number: 0 for the wanted message, 1 for a load that
        // raised nothing, 2 for another message, which is printed so that it can be shown with the
        // failure.
        try {
            FighterCatalog::load(file.string());
        } catch (const std::runtime_error& e) {
            const std::string wanted =
                file.string() +
                ": cannot be read (Permission denied); the fighter data file must be readable";
            if (e.what() == wanted) return 0;
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        return 1;
    });
    // Deleting needs write access to the folder and not to the file, so this works in spite of the
    // empty mode.
    fs::remove(file);
    EXPECT_EQ(run.failedCheck, 0) << run.err;
}

} // namespace
} // namespace bk::test
