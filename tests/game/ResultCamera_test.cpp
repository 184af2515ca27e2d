#include "game/ResultCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {
namespace {

// The shot's geometry alone: wherever the points are, from the shot they lie
// inside the margins, and the camera is as near as it may be: some point is
// just at a margin, or the nearest one at the nearest distance allowed.
TEST(ResultCamera, TheShotFitsThePointsInsideTheMarginsAndNoWider) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        {"two apart across", {{-4, 1, 0}, {4, 1, 0}}},
        {"one far behind and aside", {{0, 1, 0}, {9, 1, -9}}},
        {"one high above the other", {{0, 0.2f, 0}, {0, 7, 0.5f}}},
        {"far off to one side", {{20, 1, 3}, {27, 0, 5}}},
        {"two side by side", {{-0.3f, 1, 0}, {0.3f, 1, 0}}},
    };
    Engine engine;
    SceneObject& o = engine.createObject("Camera");
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = 50;
    ResultCamera& shot = o.addComponent<ResultCamera>();
    shot.partRadius = 0; // bare points, so the margins can be read off exactly
    const Quat turn = euler(shot.pitch, 180, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.transform().setPositionAndRotation(shot.shotFor(cam, turn, c.points), turn);
        float edge = 1;       // the least room any point has to a margin
        float nearest = 1e9f; // depth of the nearest point
        for (const Vec3& p : c.points) {
            Vec3 v = cam.worldToViewportPoint(p);
            float room = std::min({v.x, 1 - v.x, v.y, 1 - v.y}) - shot.margin;
            EXPECT_GE(room, -1e-3f) << "a point outside the margins";
            EXPECT_GE(v.z, shot.closest - 1e-3f) << "nearer than allowed";
            edge = std::min(edge, room);
            nearest = std::min(nearest, v.z);
        }
        EXPECT_TRUE(edge < 0.01f || nearest < shot.closest + 0.01f)
            << "pulled back further than the points need";
    }
}

} // namespace
} // namespace bk
