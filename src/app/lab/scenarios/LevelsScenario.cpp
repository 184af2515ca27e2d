/*
 * Loads each catalogue level in turn and measures it by physics: rays find the floor under the
 * spawns and the reset point and trace the way to the edge, then three loose boxes are simulated
 * on the level. The figures go into the run's report under keys that start with the level's name,
 * with pass or fail checks beside them. Order matters within a level: the rays need a physics step
 * behind them, and the boxes are made after the rays so that they cannot block one. The floor
 * heights from the rays serve again at the end to judge how the boxes rest.
 */
#include "app/lab/scenarios/LevelsScenario.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/lab/ScenarioRun.h"
#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelPreview.h"
#include "content/LevelTemplate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"

namespace bk {

namespace {

constexpr float kBox = 0.4f;        // test box edge, m
constexpr float kDropHeight = 1.2f; // above the spawn
constexpr float kOnGround = 0.05f;  // spawn to floor, m
// Applied to the absolute gap, so a box sunk 3 cm into the floor fails like one held 3 cm above
// it.
constexpr float kRestGap = 0.03f;   // box bottom to floor at rest, m
constexpr float kRestSpeed = 0.05f; // m/s
constexpr float kPushSpeed = 4.0f;  // m/s, a shove toward the edge

// The root itself counts, so a floor collider sitting directly on the level's root object is
// accepted too.
bool within(const Transform& t, const Transform& root) {
    return &t == &root || t.isChildOf(root);
}

// `at` is the cube's centre. The Objects layer keeps the cube out of rays that ask for ground
// only.
SceneObject& testBox(Engine& engine, const std::string& name, const Vec3& at, float size) {
    SceneObject& o = engine.createObject(name);
    o.layer = GameLayers::kObjects;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = Vec3(size);
    o.addComponent<RigidBody>().setMass(5);
    o.addComponent<MeshRenderer>(Mesh::box(engine, Vec3(size)),
                                 Material::ofColor({0.95f, 0.95f, 0.95f}));
    return o;
}

// What a player would see of one level; fails the report where a match would go wrong.
void checkLevel(ScenarioRun& run, std::size_t index) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    const LevelCatalog::Level& level = LevelCatalog::assets().levels[index];
    const std::string k = snakeCase(level.name) + "_";
    engine.loadScene(LevelPreview::buildIndex(index));
    SceneObject* root = engine.activeScene().find(level.name);
    // The points and props below are all looked up under this root, so a level without one is
    // reported and left, and the run goes on to the next.
    if (!report.check(root != nullptr, level.name + " has no root object")) return;
    Transform& lt = root->transform();
    PhysicsWorld& world = PhysicsWorld::of(engine);
    const std::uint32_t ground = Layers::bit(GameLayers::kGround);
    // Static shapes join the world's queries once it has stepped.
    run.advance(engine.time.fixedDeltaTime);

    // Where the floor is under a point, if it is this level's.
    auto floorBelow = [&](const Vec3& p, float reach, float& height) {
        // The ray starts 1 m above p, so a point slightly sunk in the floor still finds it, and is
        // 1 m longer so that reach counts from p. A hit on ground outside this level still writes
        // height but returns false.
        RaycastHit hit;
        if (!world.raycast(p + Vec3(0, 1, 0), -kUp, hit, reach + 1, ground)) return false;
        SceneObject* o = hit.object.get();
        height = hit.point.y;
        return o && within(o->transform(), lt);
    };

    Vec3 spawns[2] = {lt.find(LevelTemplate::kPlayerSpawn)->position(),
                      lt.find(LevelTemplate::kEnemySpawn)->position()};
    const char* who[2] = {"player", "enemy"};
    bool onGround = true;
    float floorAt[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        bool hit = floorBelow(spawns[i], 2, floorAt[i]);
        report.value(k + who[i] + "_floor_height", hit ? floorAt[i] : NAN, 3);
        // With a spawn at y = 0, a floor at 0.04 passes and one at -0.08 fails; one bad spawn
        // fails the pair.
        onGround = onGround && hit && std::abs(floorAt[i] - spawns[i].y) <= kOnGround;
    }
    report.flag(k + "spawns_on_ground", onGround);
    report.check(onGround, level.name + ": a spawn is not on the floor");
    float apart = glm::length(spawns[1] - spawns[0]);
    report.value(k + "spawn_distance", apart, 2);
    report.check(apart >= 3.0f && apart <= 4.5f,
                 level.name + ": the spawns are not 3 to 4.5 m apart");
    Vec3 reset = lt.find(LevelTemplate::kResetPoint)->position();
    float resetFloor = 0;
    bool resetOk = floorBelow(reset, 10, resetFloor);
    report.flag(k + "reset_on_ground", resetOk);
    report.check(resetOk, level.name + ": no floor under the reset point");
    float kill = lt.find(LevelTemplate::kKillHeight)->position().y;
    report.value(k + "kill_height", kill, 2);

    // The edge straight out from the player spawn along -x.
    Vec3 from = spawns[0];
    // Steps out 10 cm at a time while the next step still has floor within 2 m below. From x =
    // -1.5 with the floor ending at -6.03, edge stops at about -6.0. The 50 m limit ends the walk
    // on a level with no edge.
    float edge = from.x, floorY = 0;
    while (edge > from.x - 50 && floorBelow({edge - 0.1f, from.y, from.z}, 2, floorY)) edge -= 0.1f;
    report.value(k + "edge_x", edge, 2);
    // One metre in from the edge, with the box's underside 1 cm above spawn height so that it does
    // not start inside the floor.
    Vec3 pushAt{edge + 1.0f, from.y + kBox * 0.5f + 0.01f, from.z};
    RaycastHit blocker;
    // Cast at the box's mid-height to half a metre past the edge: 5 m for a spawn at -1.5 and an
    // edge at -6.
    bool clear = !world.raycast(from + Vec3(0, kBox * 0.5f, 0), -kRight, blocker,
                                from.x - edge + 0.5f, ground | Layers::bit(GameLayers::kObjects));
    report.flag(k + "edge_path_clear", clear);

    SceneObject* boxes[2];
    for (int i = 0; i < 2; ++i)
        boxes[i] = &testBox(engine, std::string("Test Box ") + who[i],
                            spawns[i] + Vec3(0, kDropHeight, 0), kBox);
    SceneObject& pushed = testBox(engine, "Pushed Box", pushAt, kBox);
    pushed.getComponent<RigidBody>()->setVelocity({-kPushSpeed, 0, 0});

    // Gathered under the level's root, so the test boxes, which are objects of their own, are not
    // counted as props.
    std::vector<RigidBody*> loose;
    root->getComponentsInChildren(loose);
    float lowestPushed = pushAt.y;
    int propsFallen = 0;
    // Latched: a prop once seen below the kill height stays counted, wherever it ends up.
    std::vector<bool> fell(loose.size(), false);
    run.advance(run.seconds(), [&] {
        lowestPushed = std::min(lowestPushed, pushed.transform().position().y);
        for (std::size_t i = 0; i < loose.size(); ++i)
            if (!fell[i] && loose[i]->position().y < kill) fell[i] = true;
    });
    propsFallen = int(std::count(fell.begin(), fell.end(), true));

    bool rest = true;
    for (int i = 0; i < 2; ++i) {
        // A centre at 0.201 over a floor at 0 gives a gap of 0.001. The speed test keeps out a box
        // that is only passing through that height.
        float bottom = boxes[i]->transform().position().y - kBox * 0.5f;
        float speed = glm::length(boxes[i]->getComponent<RigidBody>()->velocity());
        report.value(k + who[i] + "_box_rest_gap", bottom - floorAt[i], 4);
        rest = rest && std::abs(bottom - floorAt[i]) < kRestGap && speed < kRestSpeed;
    }
    report.flag(k + "boxes_at_rest_on_floor", rest);
    report.check(rest, level.name + ": a box dropped on a spawn did not come to rest on the floor");
    report.count(k + "loose_props", long(loose.size()));
    report.count(k + "loose_props_fallen", propsFallen);
    report.check(propsFallen == 0, level.name + ": a loose prop fell off by itself");
    report.value(k + "pushed_box_lowest", lowestPushed, 2);
    bool fellOff = lowestPushed < kill;
    report.flag(k + "pushed_box_fell_below_kill", fellOff);
    report.check(clear, level.name + ": something stands between the player spawn and the edge");
    report.check(fellOff,
                 level.name + ": a box pushed over the edge did not fall below the kill height");
}

} // namespace

// Layers and scenes are set up before the loop, because checkLevel casts its rays by layer and
// loads its level by index. A failed level does not stop those after it.
void runLevelsScenario(ScenarioRun& run) {
    defineGameLayers(run.engine());
    const LevelCatalog& c = LevelCatalog::assets();
    LevelPreview::registerScenes(run.engine(), false);
    run.report().count("levels", long(c.levels.size()));
    run.report().check(c.levels.size() >= 3, "fewer than three levels");
    for (std::size_t i = 0; i < c.levels.size(); ++i) checkLevel(run, i);
}

} // namespace bk
