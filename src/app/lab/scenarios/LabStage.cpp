/*
 * Builds the common surroundings of the lab scenarios: ground, light, a camera and fighters, each
 * created in the engine and, apart from the sky, handed back by reference for the caller to
 * adjust. The floor comes before any fighter, since making it also defines the layers. A fighter
 * is then steered either by its simple AI or by the scenario itself.
 */
#include "app/lab/scenarios/LabStage.h"

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

// The layers are defined before "Ground" is looked up by name. The box is 1 m thick and centred at
// y = -0.5, so its top lies at y = 0, where scenarios stand their fighters.
SceneObject& makeLabFloor(Engine& engine, float width, const Vec3& color) {
    FighterTemplate::defineLayers(engine);
    SceneObject& floor = engine.createObject("Floor");
    floor.layer = engine.layers.nameToLayer("Ground");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {width, 1, width};
    floor.addComponent<MeshRenderer>(Mesh::box(engine, {width, 1, width}),
                                     Material::ofColor(color, 0.02f));
    return floor;
}

void makeLabSky(Engine& engine, float shadowDistance) {
    SceneObject& sun = engine.createObject("Sun");
    sun.transform().setRotation(euler(50, -30, 0));
    sun.addComponent<Light>().shadowDistance = shadowDistance;
    engine.createObject("Atmosphere").addComponent<Atmosphere>();
}

// Sets no position or direction; the caller must place and aim the camera.
Camera& makeLabCamera(Engine& engine, float fieldOfView) {
    SceneObject& cam = engine.createObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& c = cam.addComponent<Camera>();
    c.fieldOfView = fieldOfView;
    return c;
}

BK_Dependencies& spawnLabFighter(Engine& engine, std::size_t look, const Vec3& at, const char* name,
                                 Steer steer) {
    const FighterCatalog& c = FighterCatalog::assets();
    auto role =
        steer == Steer::Opponent ? FighterTemplate::Role::Opponent : FighterTemplate::Role::Player;
    // The look wraps round the catalogue, so any index works as long as it holds at least one
    // fighter: with 5 entries, look 7 picks entry 2.
    SceneObject& top = engine.instantiate(
        FighterTemplate::make(c.rig, c.fighters[look % c.fighters.size()], role), at, kIdentity);
    top.name = name;
    auto& d = *top.getComponent<BK_Dependencies>();
    d.playerCamera->setEnabled(false);
    if (steer == Steer::Opponent)
        d.inputs->simpleAI = true;
    else
        // The scenario writes the inputs by hand.
        d.inputs->setEnabled(false);
    return d;
}

} // namespace bk
