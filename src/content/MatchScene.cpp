#include "content/MatchScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelTemplate.h"
#include "content/MatchAutopilot.h"
#include "content/MatchRoster.h"
#include "content/SoundBank.h"
#include "content/UiBuild.h"
#include "content/WeaponTemplate.h"
#include "fighter/weapons/Weapon_Indicator.h"
#include "game/AdsShowManager.h"
#include "game/CointainerManager.h"
#include "game/FightCentreLock.h"
#include "game/GameManager.h"
#include "game/LoadScene.h"
#include "game/PropFade.h"
#include "game/ResultCamera.h"
#include "game/WeaponSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Reticle.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

// Default spawns, for a level that has none of its own.
const Vec3 kPlayerSpawn{-1.75f, 0, 0};
const Vec3 kEnemySpawn{1.75f, 0, 0};
const Vec3 kResetRise{0, 1, 0};

Button& button(SceneObject& parent, const char* name, const std::string& text, const Vec2& at,
               const Vec4& color) {
    return UiBuild::button(parent, name, text, {0.5f, 0.5f}, at, {320, 70}, color);
}

// The notice that no video could be shown, over the win screen: a strip in
// the place of the reward button (which hides itself when pressed), its
// message at the left and its close button at the right, so it covers none
// of the screen's other buttons.
CanvasGroup& failedNotice(SceneObject& canvas, std::function<void()> close) {
    Image& strip =
        UiBuild::widget<Image>(canvas, "FailedNotice", {0.5f, 0.5f}, {0, 110}, {620, 84});
    strip.color = {0.08f, 0.09f, 0.14f, 1};
    strip.outline = 3;
    CanvasGroup& g = strip.object().addComponent<CanvasGroup>();
    g.show(false);
    Text& msg = UiBuild::widget<Text>(strip.object(), "Message", {0, 0.5f}, {20, 0}, {400, 60});
    msg.text = "No video available right now";
    msg.fontSize = 28;
    msg.align = TextAlign::Left;
    UiBuild::button(strip.object(), "CloseButton", "CLOSE", {1, 0.5f}, {-12, 0}, {150, 62},
                    {0.25f, 0.3f, 0.4f, 1})
        .addListener(std::move(close));
    return g;
}

SceneObject& node(SceneObject& parent, const char* name, const Vec3& at = Vec3(0)) {
    SceneObject& o = parent.createChild(name);
    o.transform().setPosition(at);
    return o;
}

// Below this a fighter's pelvis has left the stage: over the edge, or driven
// into or through the floor by a blow, its legs stuck inside. The lowest
// floor's top: a pelvis lying on the floor rests with its centre a hand's
// breadth above it. Never below the level's own kill height.
float fallHeight(const LevelCatalog::Level& level) {
    float lowest = 0;
    bool any = false;
    for (const LevelCatalog::Piece& p : level.floor) {
        Quat q = euler(p.rotation);
        float up = 0;
        for (int a = 0; a < 3; ++a) {
            Vec3 axis{0};
            axis[a] = 1;
            up += std::abs((q * axis).y) * p.size[a] * 0.5f;
        }
        lowest = any ? std::min(lowest, p.center.y + up) : p.center.y + up;
        any = true;
    }
    return std::max(level.killHeight, lowest);
}

// Each level carries its own spawn and reset points; creating it moves the
// scene's points there before the fighters are made.
Template onLevel(Template base, const LevelCatalog::Level& level, Handle<GameManager> gm,
                 MatchRoster::SceneLinks links) {
    return [base = std::move(base), fall = fallHeight(level), gm, links](SceneObject& root) {
        base(root);
        Transform& t = root.transform();
        auto moveTo = [&t](const Handle<Transform>& point, const char* name,
                           const Vec3& raise = Vec3(0)) {
            Transform* from = t.find(name);
            if (Transform* p = point.get(); p && from) p->setPosition(from->position() + raise);
        };
        if (GameManager* g = gm.get()) {
            moveTo(g->playerSpawnPoint, LevelTemplate::kPlayerSpawn);
            moveTo(g->enemySpawnPoint, LevelTemplate::kEnemySpawn);
            // The props may fade out of the way; the floor never does.
            Transform* props = t.find(LevelTemplate::kProps);
            if (PropFade* f = g->propFade.get(); f && props) f->addProps(*props);
        }
        if (CointainerManager* c = links.containers.get()) {
            moveTo(c->resetPos, LevelTemplate::kResetPoint);
            moveTo(c->particlePoint, LevelTemplate::kResetPoint);
        }
        // A fighter comes back over its own spawn, high enough that a body
        // crumpled by the fall is above the floor when it is let go.
        moveTo(links.playerReset, LevelTemplate::kPlayerSpawn, kResetRise);
        moveTo(links.enemyReset, LevelTemplate::kEnemySpawn, kResetRise);
        if (Transform* k = links.fallHeight.get()) k->setPosition({0, fall, 0});
    };
}

CointainerManager& containers(Scene& scene, SceneObject& canvas, Transform& camera) {
    Engine& e = scene.engine();
    SceneObject& o = scene.createObject("CointainerManager");
    CointainerManager& c = o.addComponent<CointainerManager>();
    c.weaponContainer = &node(o, "Weapon_Container").transform();
    c.dismemberContainer = &node(o, "Dismember_Container").transform();
    c.stainContainer = &node(o, "Stain_Container").transform();
    c.shellContainer = &node(o, "Shell_Container").transform();
    c.collecctibleContainer = &node(o, "Collectible_Container").transform();
    c.particleContainer = &node(o, "Particle_Container").transform();
    c.audioContainer = &node(o, "Audio_Container").transform();
    c.resetPos = &node(o, "Reset_Position", {0, 1, 0}).transform();
    c.particlePoint = &node(o, "Reset_Particle_Point", {0, 1, 0}).transform();
    AudioSource& reset = node(o, "Reset_Audio").addComponent<AudioSource>();
    reset.clip = SoundBank::standard().clip("drop");
    c.resetAudio = &reset;

    // Shown by the weapons when one is in reach or aimed; hidden until then.
    SceneObject& equip = node(o, "Equip_Indicator");
    // A bright diamond floating over the weapon in reach, turned to the camera.
    SceneObject& mark = equip.createChild("Mark");
    mark.transform().setLocalPosition({0, 0.45f, 0});
    mark.transform().setLocalRotation(euler(0, 0, 45));
    Material glow = Material::ofColor({1, 0.85f, 0.2f}, 0.6f);
    mark.addComponent<MeshRenderer>(Mesh::box(mark.engine(), {0.14f, 0.14f, 0.02f}), glow);
    equip.addComponent<Weapon_Indicator>().cameraToFace = &camera;
    equip.setActive(false);
    c.equipIndicator = &equip.transform();
    SceneObject& weapon = node(o, "Weapon_Indicator");
    weapon.setActive(false);
    c.weaponIndicator = &weapon.transform();
    Reticle& cross = UiBuild::widget<Reticle>(canvas, "CrossHair", {0.5f, 0.5f}, {0, 0}, {36, 36});
    cross.color = {1, 1, 1, 0.8f};
    cross.raycastTarget = false;
    cross.object().setActive(false);
    c.crossHair = &cross.transform();
    SceneObject& death = e.createObject("DeathCanvas", &canvas.transform());
    death.setActive(false);
    c.deathCanvas = &death;
    return c;
}

} // namespace

void MatchScene::registerScene(Engine& engine, bool autopilot) {
    engine.registerScene(kBuildIndex, kSceneName,
                         [autopilot](Scene& scene) { build(scene, autopilot); });
}

GameManager& MatchScene::build(Scene& scene, bool autopilot) {
    Engine& engine = scene.engine();
    defineGameLayers(engine);
    const FighterCatalog& catalog = FighterCatalog::assets();

    SceneObject& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& view = cam.addComponent<Camera>();
    FighterTemplate::placeFollowCamera(view, 0);

    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();

    SceneObject& gmObject = scene.createObject("GameManager");
    GameManager& gm = gmObject.addComponent<GameManager>();
    CointainerManager& cm = containers(scene, canvas, cam.transform());

    // The bars take a share of the width each, so that on a phone held
    // upright they still leave a gap between them; the stage sits below them.
    Text& stage = UiBuild::widget<Text>(canvas, "StageText", {0.5f, 0}, {0, 66}, {500, 56});
    stage.fontSize = 40;
    gm.txtLevel = &stage;
    HealthBar& playerBar =
        UiBuild::widget<HealthBar>(canvas, "PlayerHealth", {0, 0}, {24, 28}, {0, 26});
    playerBar.setAnchors({0, 0}, {0.42f, 0});
    HealthBar& enemyBar =
        UiBuild::widget<HealthBar>(canvas, "EnemyHealth", {1, 0}, {-24, 28}, {0, 26});
    enemyBar.setAnchors({0.58f, 0}, {1, 0});

    CanvasGroup& win = UiBuild::screen(canvas, "WinScreen");
    UiBuild::label(win.object(), "Title", "VICTORY", {0, -165}, 72);
    Text& coins = UiBuild::label(win.object(), "ObtainedCoin", "0", {0, -75}, 60);
    coins.color = {1, 0.84f, 0.25f, 1};
    coins.object().addComponent<Animator>().addState("Scored", Animator::scalePulse(1.4f, 0.6f));
    Button& next = button(win.object(), "NextButton", "NEXT STAGE", {0, 25}, {0.2f, 0.6f, 0.3f, 1});
    Button& reward =
        button(win.object(), "RewardButton", "DOUBLE REWARD", {0, 110}, {0.85f, 0.6f, 0.1f, 1});
    Button& winMenu =
        button(win.object(), "WinMenuButton", "MAIN MENU", {0, 195}, {0.25f, 0.3f, 0.4f, 1});

    CanvasGroup& lose = UiBuild::screen(canvas, "LoseScreen");
    UiBuild::label(lose.object(), "Title", "DEFEATED", {0, -150}, 72);
    Button& retry =
        button(lose.object(), "RetryButton", "TRY AGAIN", {0, 0}, {0.7f, 0.2f, 0.2f, 1});
    Button& loseMenu =
        button(lose.object(), "LoseMenuButton", "MAIN MENU", {0, 90}, {0.25f, 0.3f, 0.4f, 1});

    Handle<GameManager> self(&gm);
    CanvasGroup& failed = failedNotice(canvas, [self] {
        if (GameManager* g = self.get()) g->ShowFailed(false);
    });
    next.addListener([self] {
        if (GameManager* g = self.get()) g->Nextlevel();
    });
    retry.addListener([self] {
        if (GameManager* g = self.get()) g->Nextlevel();
    });
    for (Button* b : {&winMenu, &loseMenu})
        b->addListener([self] {
            if (GameManager* g = self.get()) g->GotoMainMenu();
        });
    reward.addListener([self] {
        if (GameManager* g = self.get()) g->CheckForRewarded();
    });

    gm.winCanvas = &win;
    gm.loseCanvas = &lose;
    gm.failedCanvas = &failed;
    gm.txtObtainedCoin = &coins;

    gm.btnReward = &reward.object();

    AudioSource& clicks = gmObject.addComponent<AudioSource>();
    clicks.spatial = false;
    gm.audioSource = &clicks;
    gm.audioClip = SoundBank::standard().variants("click");

    gm.adsShowManager = &scene.createObject("AdsShowManager").addComponent<AdsShowManager>();
    PropFade& fade = cam.addComponent<PropFade>();
    fade.camera = &view;
    gm.propFade = &fade;
    ResultCamera& shot = cam.addComponent<ResultCamera>();
    shot.camera = &view;
    gm.resultCamera = &shot;

    Handle<LoadScene> changer(&gmObject.addComponent<LoadScene>());
    gm.loadScene = [changer](int index) {
        if (LoadScene* l = changer.get()) l->LoadSceneString(index);
    };

    gm.playerSpawnPoint = &node(gmObject, "PlayerSpawnPoint", kPlayerSpawn).transform();
    gm.enemySpawnPoint = &node(gmObject, "EnemySpawnPoint", kEnemySpawn).transform();
    MatchRoster::SceneLinks links;
    links.playerBar = &playerBar;
    links.enemyBar = &enemyBar;
    links.containers = &cm;
    links.fallHeight = &node(cm.object(), "Fall_Height", {0, -20, 0}).transform();
    links.playerReset = &node(cm.object(), "Player_Reset", kPlayerSpawn + kResetRise).transform();
    links.enemyReset = &node(cm.object(), "Enemy_Reset", kEnemySpawn + kResetRise).transform();
    // The templates come in the file's order, one per level.
    for (const LevelCatalog::Level& level : LevelCatalog::assets().levels)
        gm.levelsList.push_back(onLevel(LevelTemplate::make(level), level, self, links));
    MatchRoster::Lists roster = MatchRoster::lists(catalog, links);
    gm.playerList = std::move(roster.playerList);
    gm.enemyListNormal = std::move(roster.enemyListNormal);
    gm.enemyList = std::move(roster.enemyList);
    gm.bossList = std::move(roster.bossList);

    // Weapons drop in around the fight for the whole match.
    SceneObject& drops = scene.createObject("WeaponSpawner");
    WeaponSpawner& spawner = drops.addComponent<WeaponSpawner>();
    SceneObject& zone = node(drops, "Spawn_Position", {0, 10, 0});
    zone.addComponent<FightCentreLock>();
    spawner.spawnPos = &zone.transform();
    spawner.weaponList = WeaponTemplate::all();

    if (autopilot) scene.createObject("Autopilot").addComponent<MatchAutopilot>();
    return gm;
}

} // namespace bk
