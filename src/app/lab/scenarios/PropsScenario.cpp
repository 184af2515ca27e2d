/*
 * Hangs a contact probe on each tagged prop that has a rigid body, then simulates in two
 * stretches: one to settle and a short last window in which rest is judged. Between the two, each
 * prop's pose is noted and its probe starts a second record. Afterwards the poses are compared
 * with the noted ones, and the worst figures over the props are reported and checked.
 */
#include "app/lab/scenarios/PropsScenario.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/lab/ScenarioRun.h"
#include "content/TestArena.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

namespace bk {

namespace {

// Rest is judged over the last second, as a player would: a prop at rest
// neither drifts nor turns visibly (bodies never sleep, so a stack keeps a
// little solver jitter that no one can see).
constexpr float kRestWindow = 1.0f;         // s
constexpr float kRestDrift = 0.01f;         // m over the window
constexpr float kRestTurn = 2.0f;           // degrees over the window
constexpr float kMaxRestingOverlap = 0.02f; // m

// Remembers the deepest overlap this prop's contacts reported.
class OverlapProbe : public Component {
public:
    // Separation is negative where shapes overlap, so the deepest is the smallest: contacts at
    // -0.004 and 0.001 leave -0.004, and 0 means no overlap was seen.
    float deepest = 0;        // over the whole run
    float deepestResting = 0; // since resting began to be watched
    // Off while the props land, so that the blows of the drop stay out of deepestResting.
    bool watchRest = false;

    void onContactBegin(const Collision& c) override { note(c); }
    void onContactStay(const Collision& c) override { note(c); }

private:
    void note(const Collision& c) {
        // Each point is looked at, since a tilted prop can be deep at one corner and clear at
        // another.
        for (const ContactPoint& p : c.contacts) {
            deepest = std::min(deepest, p.separation);
            if (watchRest) deepestResting = std::min(deepestResting, p.separation);
        }
    }
};

} // namespace

void runPropsScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    TestArena::registerScene(engine);
    engine.loadScene(TestArena::kBuildIndex);

    // The pointers are borrowed from the loaded scene, so the list is good only while that scene
    // stays loaded.
    struct Prop {
        SceneObject* object;
        RigidBody* body;
        OverlapProbe* probe;
        Vec3 restPosition{0};
        Quat restRotation{kIdentity};
    };
    std::vector<Prop> props;
    for (SceneObject* o : engine.findAllWithTag(TestArena::kPropTag))
        if (auto* body = o->getComponent<RigidBody>())
            props.push_back({o, body, &o->addComponent<OverlapProbe>()});
    report.count("props", long(props.size()));
    // Without props the rest checks below would pass with nothing measured, and lowest would stay
    // at its starting 1e9.
    if (!report.check(!props.empty(), "the arena has no props")) return;

    double total = run.seconds();
    // The window takes at most half the run: 10 s splits into 9 and 1, while 1.5 s splits into
    // 0.75 and 0.75.
    double window = std::min<double>(kRestWindow, total * 0.5);
    run.advance(total - window);
    for (Prop& p : props) {
        p.probe->watchRest = true;
        p.restPosition = p.object->transform().position();
        p.restRotation = p.object->transform().rotation();
    }
    run.advance(window);

    report.value("simulated_seconds", double(run.fixedSteps()) * engine.time.fixedDeltaTime, 2);
    float deepest = 0, deepestResting = 0, fastest = 0, lowest = 1e9f, drift = 0, turn = 0;
    std::string restless;
    for (const Prop& p : props) {
        const Transform& t = p.object->transform();
        report.value(snakeCase(p.object->name) + "_rest_height", t.position().y, 3);
        float moved = glm::length(t.position() - p.restPosition);
        float turned = angleBetween(t.rotation(), p.restRotation);
        drift = std::max(drift, moved);
        turn = std::max(turn, turned);
        // Only the first restless prop is named. The two ends of the window are compared, so a
        // prop that sways and comes back counts as at rest.
        if ((moved > kRestDrift || turned > kRestTurn) && restless.empty())
            restless = p.object->name;
        deepest = std::min(deepest, p.probe->deepest);
        deepestResting = std::min(deepestResting, p.probe->deepestResting);
        fastest = std::max(fastest, glm::length(p.body->velocity()));
        lowest = std::min(lowest, t.position().y);
    }
    bool allAtRest = restless.empty();
    report.value("lowest_rest_height", lowest, 3);
    report.value("largest_drift_at_rest", drift, 4);
    report.value("largest_turn_at_rest_deg", turn, 2);
    report.value("largest_speed_at_end", fastest, 3);
    // The sign is turned so that the report shows overlap as a positive depth.
    report.value("largest_penetration", -deepest, 4);
    report.value("largest_resting_penetration", -deepestResting, 4);
    report.flag("all_at_rest", allAtRest);

    // The crates dropped one above another should stand as a tower.
    SceneObject* top = engine.find("Crate 4");
    SceneObject* bottom = engine.find("Crate 1");
    if (top && bottom) {
        Vec3 t = top->transform().position(), b = bottom->transform().position();
        // With 0.35 m from the crate's centre to its top, the centre must be above 2.85 m. Height
        // rules out a crate lying beside the bottom one; the x and z limits rule out a tower that
        // has shifted sideways.
        float towerTop = t.y + 0.35f;
        bool stands = std::abs(t.x - b.x) < 0.3f && std::abs(t.z - b.z) < 0.3f && towerTop > 3.2f;
        report.value("tower_top_height", towerTop, 3);
        report.flag("tower_stands", stands);
        report.check(stands, "the crate tower fell over");
    }
    // Judged by the position of the lowest prop, not by its underside.
    report.check(lowest > 0.1f, "a prop sank into the floor");
    report.check(allAtRest, restless + " is still moving at the end");
    report.check(-deepestResting < kMaxRestingOverlap, "resting props overlap by more than 2 cm");
}

} // namespace bk
