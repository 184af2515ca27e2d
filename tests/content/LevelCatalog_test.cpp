/*
 * Checks the level data from text to scene: what the shipped levels must offer, that each field is
 * read, that a fault is reported on one line with the path to its field, and that the template
 * builds the objects that are later looked up by name. Most of it rests on one small level, which
 * is parsed afresh for every use; the fault table spoils it in one way per case and compares the
 * whole message. Its numbers are chosen to work together, so a change to the slab, a spawn or a
 * prop shifts the expected results of several tests. The template tests then build levels in an
 * engine and inspect them by path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelTemplate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace bk::test {
namespace {

using nlohmann::json;

// One small level with a piece of everything: a tiled floor with a rim, a
// fixed pillar, a loose crate.
json small() {
    // The slab is 1 m thick with its centre at -0.5, so its top lies at height 0, where both
    // spawns stand, and it reaches 5 m from the middle along x and z. The spawns are 3.5 m apart.
    // Colours come with and without '#', and the pillar alone has no mass, so that both forms of
    // each are read.
    return json::parse(R"({
      "levels": [{
        "name": "Yard",
        "killHeight": -10,
        "spawns": {"player": [-1.75, 0, 0], "enemy": [1.75, 0, 0], "reset": [0, 1, 0]},
        "sun": {"rotation": [45, 30, 0], "color": "FFF0E0", "intensity": 1},
        "sky": {"zenith": "3060A0", "horizon": "C0D0E0", "ground": "505050",
                "ambientSky": "A0B0C0", "ambientGround": "403830", "ambient": 0.5,
                "fogStart": 15, "fogDensity": 0.02},
        "floor": [{"name": "Slab", "center": [0, -0.5, 0], "size": [10, 1, 10],
                   "color": "#808080", "tiles": {"size": 2, "color": "707070"},
                   "rim": {"width": 0.3, "color": "FF0016"}}],
        "props": [
          {"name": "Pillar", "shape": "cylinder", "center": [0, 1.5, 3], "radius": 0.4,
           "height": 3, "color": "E0E0D0"},
          {"name": "Crate", "shape": "box", "center": [3, 0.4, 3], "size": [0.8, 0.8, 0.8],
           "rotation": [0, 20, 0], "color": "C07030", "mass": 12},
          {"name": "Ball", "shape": "sphere", "center": [-3, 0.3, 3], "radius": 0.3,
           "color": "D04030", "mass": 2}
        ]
      }]
    })");
}

// Gives the parser's message, or an empty text when the document is accepted. Exceptions of other
// types are not caught and fail the test that called.
std::string errorOf(const json& doc) {
    try {
        LevelCatalog::parse(doc.dump(), "levels.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(LevelCatalog, TheShippedFileHasAFlatArenaStepsOrARampAndPillarsOrWalls) {
    const LevelCatalog& c = LevelCatalog::assets();
    // Three kinds of level are wanted below, and the count is checked before the list is walked.
    ASSERT_GE(c.levels.size(), 3u);
    // Gathered over all the levels, so each kind may be met by a different one.
    bool ramp = false, pillars = false, flat = false;
    for (const LevelCatalog::Level& l : c.levels) {
        SCOPED_TRACE(l.name);
        // The fighters start facing off along x, 3 to 4 m apart.
        Vec3 gap = l.enemySpawn - l.playerSpawn;
        EXPECT_GE(gap.x, 3.0f);
        EXPECT_LE(gap.x, 4.0f);
        EXPECT_NEAR(gap.z, 0, 0.5f);
        // Start beyond any real height, so the first piece sets both.
        float lowTop = 1e9f, highTop = -1e9f;
        for (const LevelCatalog::Piece& p : l.floor) {
            float top = p.center.y + p.size.y * 0.5f;
            lowTop = std::min(lowTop, top);
            highTop = std::max(highTop, top);
            // A turn about x or z tilts a piece into a ramp; a turn about y leaves it level and
            // does not count.
            ramp = ramp || p.rotation.x != 0 || p.rotation.z != 0;
        }
        // Counts fixed props whose centre is above the lowest floor top, which leaves out those
        // sunk into the ground. Four in one level are enough to pass as pillars or walls.
        int fixedCount = 0;
        for (const LevelCatalog::Prop& p : l.props)
            if (!p.loose() && p.center.y > lowTop) ++fixedCount;
        pillars = pillars || fixedCount >= 4;
        flat = flat || (l.floor.size() == 1 && highTop == lowTop);
    }
    EXPECT_TRUE(flat) << "no single flat arena";
    EXPECT_TRUE(ramp) << "no level with a ramp";
    EXPECT_TRUE(pillars) << "no level with pillars or low walls";
}

TEST(LevelCatalog, ReadsEveryFieldOfALevel) {
    LevelCatalog c = LevelCatalog::parse(small().dump(), "levels.json");
    ASSERT_EQ(c.levels.size(), 1u);
    const LevelCatalog::Level& l = c.levels[0];
    EXPECT_EQ(l.name, "Yard");
    EXPECT_FLOAT_EQ(l.killHeight, -10);
    EXPECT_EQ(l.resetPoint, Vec3(0, 1, 0));
    const LevelCatalog::Piece& slab = l.floor[0];
    // The slab gives no rotation, so this checks the default.
    EXPECT_EQ(slab.rotation, Vec3(0));
    // Both are optional parts of a piece, so they must be there before they are read.
    ASSERT_TRUE(slab.tiles && slab.rim);
    EXPECT_FLOAT_EQ(slab.tiles->size, 2);
    // With or without '#', hex digits either case.
    EXPECT_NEAR(slab.color.r, 0x80 / 255.0f, 1e-6f);
    // The first pair of digits, FF, gives exactly 1 and the last, 16, is 22 of 255, which also
    // shows the order red, green, blue.
    EXPECT_EQ(slab.rim->color, Vec3(1, 0, 0x16 / 255.0f));
    ASSERT_EQ(l.props.size(), 3u);
    EXPECT_EQ(l.props[0].shape, LevelCatalog::Shape::Cylinder);
    // A prop without a mass stays fixed; giving one, as the crate does, makes it loose.
    EXPECT_FALSE(l.props[0].loose());
    // The full size of the box around the shape: a radius of 0.4 makes 0.8 across, and the height
    // stays 3.
    EXPECT_EQ(l.props[0].extent(), Vec3(0.8f, 3, 0.8f));
    EXPECT_TRUE(l.props[1].loose());
    EXPECT_FLOAT_EQ(l.props[1].mass, 12);
    EXPECT_EQ(l.props[1].rotation, Vec3(0, 20, 0));
    EXPECT_EQ(l.props[2].shape, LevelCatalog::Shape::Sphere);
    // The result points at the catalog's own entry, so it lasts no longer than the catalog does.
    EXPECT_EQ(c.find("Yard"), &c.levels[0]);
    EXPECT_EQ(c.find("Nowhere"), nullptr);
}

TEST(LevelCatalog, AFaultNamesTheFileAndTheFieldOnOneLine) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // The return type has to be spelt out: without it the lambda would return a copy, and the
    // cases would spoil that instead of the document.
    auto level = [](json& j) -> json& { return j["levels"][0]; };
    // Some limits follow from the 10 m slab: tiles of 0.25 m make 40 by 40, or 1600, over the
    // limit of 400, and a rim of 5 m on both sides would leave no floor between. The lowest of the
    // spawns and the reset point is at 0, so a kill height of -1 is not the 2 m below that is
    // asked for.
    const Case cases[] = {
        {"no level list", [](json& j) { j.erase("levels"); }, "levels.json: levels: missing"},
        {"empty level list", [](json& j) { j["levels"] = json::array(); },
         "levels.json: levels: needs at least one level"},
        {"missing field", [&](json& j) { level(j).erase("killHeight"); },
         "levels.json: levels[0].killHeight: missing"},
        {"name of the wrong type", [&](json& j) { level(j)["name"] = 7; },
         "levels.json: levels[0].name: expected a text"},
        {"name with a slash", [&](json& j) { level(j)["name"] = "A/B"; },
         "levels.json: levels[0].name: must not contain '/', got \"A/B\""},
        {"size of two numbers",
         [&](json& j) {
             level(j)["floor"][0]["size"] = {10, 1};
         },
         "levels.json: levels[0].floor[0].size: expected 3 numbers"},
        {"negative size", [&](json& j) { level(j)["floor"][0]["size"][1] = -1; },
         "levels.json: levels[0].floor[0].size[1]: expected a number from 0.05 to 200, got -1"},
        {"size as text", [&](json& j) { level(j)["floor"][0]["size"][0] = "10"; },
         "levels.json: levels[0].floor[0].size[0]: expected a number"},
        {"bad hex colour", [&](json& j) { level(j)["floor"][0]["color"] = "80808G"; },
         "levels.json: levels[0].floor[0].color: expected a hex colour such as \"D64541\", got "
         "\"80808G\""},
        {"short hex colour", [&](json& j) { level(j)["props"][1]["color"] = "#FFF"; },
         "levels.json: levels[0].props[1].color: expected a hex colour such as \"D64541\", got "
         "\"#FFF\""},
        {"misspelt field",
         [&](json& j) {
             // Renaming the key leaves two faults, an unknown field and a missing colour. The
             // expected message shows that the unknown one is reported first, which points
             // straight at the misspelling.
             auto& f = level(j)["floor"][0];
             f["colour"] = f["color"];
             f.erase("color");
         },
         "levels.json: levels[0].floor[0].colour: unknown field; expected one of name, center, "
         "size, rotation, color, tiles, rim"},
        {"no floor", [&](json& j) { level(j)["floor"] = json::array(); },
         "levels.json: levels[0].floor: needs at least one piece to stand on"},
        {"props not a list", [&](json& j) { level(j)["props"] = json::object(); },
         "levels.json: levels[0].props: expected a list"},
        {"unknown shape", [&](json& j) { level(j)["props"][1]["shape"] = "cone"; },
         "levels.json: levels[0].props[1].shape: expected \"box\", \"cylinder\" or \"sphere\", "
         "got \"cone\""},
        {"a field of another shape", [&](json& j) { level(j)["props"][1]["radius"] = 1; },
         "levels.json: levels[0].props[1].radius: unknown field; expected one of name, shape, "
         "center, rotation, color, size, mass"},
        {"cylinder without height", [&](json& j) { level(j)["props"][0].erase("height"); },
         "levels.json: levels[0].props[0].height: missing"},
        {"no mass", [&](json& j) { level(j)["props"][1]["mass"] = 0; },
         "levels.json: levels[0].props[1].mass: expected a number from 0.1 to 1000, got 0"},
        {"tile too small", [&](json& j) { level(j)["floor"][0]["tiles"]["size"] = 0.1; },
         "levels.json: levels[0].floor[0].tiles.size: expected a number from 0.25 to 50, got "
         "0.1"},
        {"too many tiles", [&](json& j) { level(j)["floor"][0]["tiles"]["size"] = 0.25; },
         "levels.json: levels[0].floor[0].tiles.size: makes 1600 tiles; at most 400 keep the "
         "level cheap to draw"},
        {"rim wider than the floor", [&](json& j) { level(j)["floor"][0]["rim"]["width"] = 5; },
         "levels.json: levels[0].floor[0].rim.width: must be less than half the piece's "
         "narrower side (10 m)"},
        {"sun below the horizon",
         [&](json& j) {
             // The sign is what matters: the small level's 45 about x shines downward, while -30
             // points the light up.
             level(j)["sun"]["rotation"] = {-30, 0, 0};
         },
         "levels.json: levels[0].sun.rotation: the sun must shine downward; this points it at "
         "the horizon or above (raise x toward 90)"},
        {"spawn off the floor",
         [&](json& j) {
             // The slab ends at -5 along x, so at -7 there is nothing below.
             level(j)["spawns"]["player"] = {-7, 0, 0};
         },
         "levels.json: levels[0].spawns.player: no floor within 0.5 m below it"},
        {"spawn high above the floor",
         [&](json& j) {
             // Still above the slab, but 2 m over its top, where 0.5 m is allowed.
             level(j)["spawns"]["enemy"] = {1.75, 2, 0};
         },
         "levels.json: levels[0].spawns.enemy: no floor within 0.5 m below it"},
        {"spawn sunk in the floor",
         [&](json& j) {
             // The slab fills the heights from -1 to 0, so -0.4 is inside it.
             level(j)["spawns"]["player"] = {-1.75, -0.4, 0};
         },
         "levels.json: levels[0].spawns.player: a fighter there would stand inside \"Slab\""},
        {"spawn in a pillar",
         [&](json& j) {
             // The pillar stands at x 0, z 3 with a radius of 0.4, so a spawn 0.3 from its axis is
             // within it.
             level(j)["spawns"]["enemy"] = {0.3, 0, 3};
         },
         "levels.json: levels[0].spawns.enemy: a fighter there would stand inside \"Pillar\""},
        {"spawn under a loose crate",
         [&](json& j) {
             // Right at the crate's place: loose props block a spawn just as fixed ones do.
             level(j)["spawns"]["enemy"] = {3, 0, 3};
         },
         "levels.json: levels[0].spawns.enemy: a fighter there would stand inside \"Crate\""},
        {"spawns too close",
         [&](json& j) {
             // From -1.75 to -1 is 0.75 m, half of what is needed. The place itself is free floor,
             // so the distance is the one fault.
             level(j)["spawns"]["enemy"] = {-1, 0, 0};
         },
         "levels.json: levels[0].spawns.enemy: only 0.75 m from the player spawn; fighters need "
         "1.5 m"},
        {"reset point over the void",
         [&](json& j) {
             // The height is unchanged, but the slab ends at 5 along z, so at 20 there is no floor
             // at any depth.
             level(j)["spawns"]["reset"] = {0, 1, 20};
         },
         "levels.json: levels[0].spawns.reset: no floor within 10 m below it to put a fallen "
         "fighter back on"},
        {"kill height above the floor", [&](json& j) { level(j)["killHeight"] = -1; },
         "levels.json: levels[0].killHeight: must be at least 2 m below the spawns and the "
         "reset point (the lowest is at 0)"},
        {"the fault of a second level",
         [](json& j) {
             // A full copy with a name of its own, as otherwise the repeated name would be a
             // second fault. The first level stays good, so the index in the message must be 1.
             json second = j["levels"][0];
             second["name"] = "Other";
             second["floor"][0]["center"] = {0, "low", 0};
             j["levels"].push_back(second);
         },
         "levels.json: levels[1].floor[0].center[1]: expected a number"},
        {"same name twice", [](json& j) { j["levels"].push_back(j["levels"][0]); },
         "levels.json: levels[1].name: \"Yard\" is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = small();
        c.spoil(doc);
        std::string message = errorOf(doc);
        // Compared whole and not just by its beginning, so any change of wording in the parser has
        // to be made here too.
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // The unspoilt level must pass; otherwise the cases above could be failing for a fault they
    // did not put in.
    EXPECT_EQ(errorOf(small()), "");
}

TEST(LevelCatalog, AFileThatIsNotJsonOrMissingSaysSo) {
    try {
        // The text has 12 characters, so the unexpected end is reported at column 13.
        LevelCatalog::parse("{\"levels\": [", "levels.json");
        FAIL() << "parsed broken JSON";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "levels.json:1:13: not valid JSON: unexpected end of input; expected "
                     "'[', '{', or a literal");
    }
    try {
        LevelCatalog::load("/nonexistent/levels.json");
        FAIL() << "loaded a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "/nonexistent/levels.json: cannot be read; the level data file is missing");
    }
}

TEST(LevelTemplate, BuildsTheNamedNodesTheMatchLooksUp) {
    Engine engine(1);
    LevelCatalog c = LevelCatalog::parse(small().dump(), "levels.json");
    // The whole level hangs from one root named after it, and the paths below are looked up from
    // that root.
    SceneObject& root = engine.instantiate(LevelTemplate::make(c.levels[0]));
    Transform& t = root.transform();
    EXPECT_EQ(root.name, "Yard");
    // These stop the test when a node is absent, since the lines after them use the result without
    // asking.
    ASSERT_NE(t.find("PlayerSpawn"), nullptr);
    ASSERT_NE(t.find("EnemySpawn"), nullptr);
    ASSERT_NE(t.find("ResetPoint"), nullptr);
    ASSERT_NE(t.find("KillHeight"), nullptr);
    EXPECT_EQ(t.find("PlayerSpawn")->position(), Vec3(-1.75f, 0, 0));
    EXPECT_EQ(t.find("EnemySpawn")->position(), Vec3(1.75f, 0, 0));
    EXPECT_EQ(t.find("ResetPoint")->position(), Vec3(0, 1, 0));
    // The kill height is passed on as the height of a node, so its other coordinates are not
    // checked.
    EXPECT_FLOAT_EQ(t.find("KillHeight")->position().y, -10);

    // Level geometry is static and on Ground; loose props are bodies on Objects.
    SceneObject& slab = t.find("Floor/Slab")->object();
    EXPECT_EQ(slab.layer, GameLayers::kGround);
    ASSERT_NE(slab.getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(slab.getComponent<BoxCollider>()->size, Vec3(10, 1, 10));
    // No body on the slab: it has a collider to stand on, but nothing that physics could move.
    EXPECT_EQ(slab.getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(slab.getComponent<MeshRenderer>()->material.color, Vec4(Vec3(0x80 / 255.0f), 1));
    // A 10 m floor in 2 m tiles: 25 cells, every other one drawn; four rim stripes.
    EXPECT_EQ(t.find("Floor/Slab/Tiles")->childCount(), 12u);
    EXPECT_EQ(t.find("Floor/Slab/Rim")->childCount(), 4u);
    // Tiles are there to be seen; a collider on them would add edges on top of the flat slab.
    EXPECT_EQ(t.find("Floor/Slab/Tiles")->child(0)->object().getComponent<BoxCollider>(), nullptr);

    SceneObject& pillar = t.find("Props/Pillar")->object();
    EXPECT_EQ(pillar.layer, GameLayers::kGround);
    EXPECT_EQ(pillar.getComponentInChildren<RigidBody>(), nullptr);
    // The cylinder's collision shape is made up of four boxes, looked for on the pillar and below
    // it. Each box's own object must be on Ground, as the layer set on the pillar says nothing
    // about its children.
    std::vector<BoxCollider*> shapes;
    pillar.getComponentsInChildren(shapes);
    EXPECT_EQ(shapes.size(), 4u);
    for (BoxCollider* s : shapes) EXPECT_EQ(s->object().layer, GameLayers::kGround);

    SceneObject& crate = t.find("Props/Crate")->object();
    EXPECT_EQ(crate.layer, GameLayers::kObjects);
    ASSERT_NE(crate.getComponent<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(crate.getComponent<RigidBody>()->mass(), 12);
    // Compared as an angle between rotations, with a little room for rounding in the conversion
    // from degrees.
    EXPECT_NEAR(angleBetween(crate.transform().rotation(), euler(0, 20, 0)), 0, 1e-3f);

    Light* sun = t.find("Sun")->object().getComponent<Light>();
    ASSERT_NE(sun, nullptr);
    // The light must travel downward, in line with the rule the parser applies to the sun's
    // rotation.
    EXPECT_LT(sun->direction().y, 0);
    ASSERT_NE(t.find("Atmosphere")->object().getComponent<Atmosphere>(), nullptr);
    EXPECT_FLOAT_EQ(t.find("Atmosphere")->object().getComponent<Atmosphere>()->fogStart, 15);
}

TEST(LevelTemplate, TheMatchListHasEveryShippedLevelInOrder) {
    Engine engine(1);
    std::vector<Template> list = LevelTemplate::levelsList();
    const LevelCatalog& c = LevelCatalog::assets();
    // Stops on a different length, as the loop uses one index for both lists.
    ASSERT_EQ(list.size(), c.levels.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Every level is built in the same engine and stays there, so each lookup starts from its
        // own root and cannot find a spawn of another level.
        SceneObject& root = engine.instantiate(list[i]);
        EXPECT_EQ(root.name, c.levels[i].name);
        EXPECT_NE(root.transform().find("PlayerSpawn"), nullptr);
    }
}

} // namespace
} // namespace bk::test
