/*
 * Builds the duel: a level or a bare open ground, a camera, two fighters who know of each other, a
 * canvas with a joystick and, if asked for, an autopilot. The engine runs build() through the
 * callback that registerScene() hands it, which drops the returned fighters. spawn() therefore
 * gives them fixed names, by which find() gets them back later.
 */
#include "content/DuelScene.h"

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelTemplate.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "game/Autopilot.h"
#include "game/PropFade.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"

namespace bk {

namespace {
constexpr const char* kPlayerName = "Player Fighter";
constexpr const char* kOpponentName = "Opponent Fighter";

// Width of the open ground, m: a run at 10 m/s stays on it for over a minute
// from the middle, a walk for three.
constexpr float kOpenGroundWidth = 2000;

void buildOpenGround(Scene& scene) {
    defineGameLayers(scene.engine());
    SceneObject& floor = scene.createObject("Open Ground");
    floor.layer = GameLayers::kGround;
    const Vec3 size{kOpenGroundWidth, 1, kOpenGroundWidth};
    // The box is 1 m thick, so lowering its centre by half of that puts the walking surface at y =
    // 0, where the fighters' default positions are.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = size;
    floor.addComponent<MeshRenderer>(Mesh::box(scene.engine(), size),
                                     Material::ofColor({0.55f, 0.6f, 0.55f}, 0.02f));
    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setRotation(euler(45, 30, 0));
    sun.addComponent<Light>().shadowDistance = 25;
    scene.createObject("Atmosphere").addComponent<Atmosphere>();
}

BK_Dependencies& spawn(Engine& engine, const Template& tpl, const Vec3& at, const char* name) {
    SceneObject& top = engine.instantiate(tpl, at, kIdentity);
    top.name = name;
    return *top.getComponent<BK_Dependencies>();
}
} // namespace

void DuelScene::registerScene(Engine& engine, std::size_t level, bool autopilot) {
    // Level and autopilot are captured by value, because the callback runs after this call has
    // returned.
    engine.registerScene(kBuildIndex, kSceneName,
                         [level, autopilot](Scene& scene) { build(scene, level, autopilot); });
}

DuelScene::Fighters DuelScene::build(Scene& scene, std::size_t level, bool autopilot) {
    Engine& engine = scene.engine();
    Vec3 playerAt{-2, 0, 0}, enemyAt{2, 0, 0};
    Transform* props = nullptr;
    // The open ground has to be tested for before the modulo below, which would turn its marker
    // into an ordinary level index.
    if (level == kOpenGround) {
        buildOpenGround(scene);
    } else {
        const std::vector<LevelCatalog::Level>& levels = LevelCatalog::assets().levels;
        // Level numbers wrap round: with 3 levels, 4 gives the one at index 1. The catalogue must
        // not be empty.
        SceneObject& arena = engine.instantiate(LevelTemplate::make(levels[level % levels.size()]));
        // A level must contain both spawn points, as the results are used without a test. The
        // props are optional and stay null when not found.
        playerAt = arena.transform().find(LevelTemplate::kPlayerSpawn)->position();
        enemyAt = arena.transform().find(LevelTemplate::kEnemySpawn)->position();
        props = arena.transform().find(LevelTemplate::kProps);
    }

    SceneObject& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& view = cam.addComponent<Camera>();
    // The camera starts level with the middle of the two spawn points along x: 0 for -2 and 2.
    FighterTemplate::placeFollowCamera(view, (playerAt.x + enemyAt.x) * 0.5f);

    const FighterCatalog& looks = FighterCatalog::assets();
    const auto& rig = looks.rig;
    Fighters f;
    f.player = &spawn(
        engine, FighterTemplate::make(rig, looks.fighters.front(), FighterTemplate::Role::Player),
        playerAt, kPlayerName);
    f.opponent =
        &spawn(engine,
               FighterTemplate::make(rig, looks.fighters[looks.fighters.size() > 1 ? 1 : 0],
                                     FighterTemplate::Role::Opponent),
               enemyAt, kOpponentName);

    // Until the match's set-up exists, the duel turns the second fighter into
    // an opponent itself and introduces the two.
    f.opponent->inputs->simpleAI = true;
    // Only the player's camera control stays on, so two of them do not compete for the view.
    f.opponent->playerCamera->setEnabled(false);
    f.opponent->object().tag = "Enemy";
    f.player->playerCamera->SetCameraNow(*f.opponent);
    trackEachOther(*f.player, *f.opponent);
    // The level's props fade while they stand between the camera and the fight.
    PropFade& fade = cam.addComponent<PropFade>();
    fade.camera = &view;
    if (props) fade.addProps(*props);
    fade.watch(*f.player);
    fade.watch(*f.opponent);

    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();

    if (autopilot) {
        Autopilot& a = scene.createObject("Autopilot").addComponent<Autopilot>();
        // The target is the transform of the opponent's root body, not that of its top object.
        a.fighter = f.player;
        a.target = &f.opponent->player->rootPhysics->transform();
    }
    return f;
}

void DuelScene::putOpponentAside(const Fighters& f) {
    // 0.45 of 2000 m is 900 m from the middle on both axes, still 100 m inside the edge of the
    // open ground.
    const float corner = 0.45f * kOpenGroundWidth;
    f.opponent->transform().setPosition({corner, 0, corner});
    f.opponent->object().setActive(false);
    // Both lists are emptied so that neither fighter keeps tracking the other after they are
    // parted.
    f.player->controller->headTrackContainer.clear();
    f.opponent->controller->headTrackContainer.clear();
}

DuelScene::Fighters DuelScene::find(Engine& engine) {
    // A fighter whose name is not found leaves its field as Fighters initialises it, so callers
    // should test before use.
    Fighters f;
    if (SceneObject* p = engine.find(kPlayerName)) f.player = p->getComponent<BK_Dependencies>();
    if (SceneObject* o = engine.find(kOpponentName))
        f.opponent = o->getComponent<BK_Dependencies>();
    return f;
}

} // namespace bk
