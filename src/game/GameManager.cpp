/*
 * Runs a match from spawn to payout. The start step reads the saved stage and chosen fighter, lays
 * out a level and spawns the pair; from then on the fighters' health calls back through the
 * registered result functions. A win pays and advances the save straight away, and the amount is
 * kept so that a watched video can pay it again. Leaving goes through the scene changer, and the
 * next match reads its stage from the save.
 */
#include "game/GameManager.h"

#include <string>

#include "fighter/FighterLinks.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/control/BK_Controller.h"
#include "game/AdsShowManager.h"
#include "game/CharacterStatsManager.h"
#include "game/PropFade.h"
#include "game/ResultCamera.h"
#include "game/SaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace bk {

namespace {

// A uniform pick from a list of templates; none from an empty one.
const Template* pick(Engine& engine, const std::vector<Template>& list, int& index) {
    // The index is left untouched when the list is empty.
    if (list.empty()) return nullptr;
    index = engine.random.range(0, int(list.size()) - 1);
    return &list[std::size_t(index)];
}

} // namespace

SaveManager& GameManager::save() {
    if (!saveManager) saveManager = Handle<SaveManager>(SaveManager::GetInstance(engine()));
    return *saveManager;
}

void GameManager::onStart() {
    engine().settings.vSyncCount = 0;
    engine().settings.targetFrameRate = 60;
    SaveManager& s = save();
    if (Text* t = txtLevel.get()) t->text = "STAGE " + floatText(s.GetStage());
    choosenPlayer = s.GetSelectedCharacter();
    int level = 0;
    if (const Template* tpl = pick(engine(), levelsList, level); tpl && *tpl)
        engine().instantiate(*tpl);
    SpawnCharacter();
}

void GameManager::SpawnCharacter() {
    Engine& e = engine();
    // The shop only saves indices it has fighters for; a list that falls short
    // (a damaged save) creates no fighter rather than reading past its end.
    if (choosenPlayer >= 0 && std::size_t(choosenPlayer) < playerList.size() &&
        playerList[std::size_t(choosenPlayer)] && playerSpawnPoint)
        playerGO = Handle<SceneObject>(&e.instantiate(playerList[std::size_t(choosenPlayer)],
                                                      playerSpawnPoint->position(), kIdentity));

    const std::vector<Template>* pool = &bossList;
    if (!isBossStage(save().GetStage()))
        pool = e.random.range(0, 99) < 25 ? &enemyList : &enemyListNormal;
    // An empty template in the list counts as none. The index kept here refers to whichever pool
    // was used, so it does not name an enemy by itself.
    if (const Template* tpl = pick(e, *pool, choosenEnemy); tpl && *tpl && enemySpawnPoint)
        enemyGO = Handle<SceneObject>(&e.instantiate(*tpl, enemySpawnPoint->position(), kIdentity));

    // The enemy is flagged before the player is looked for, so it gets its enemy set-up even when
    // no player's fighter was created.
    SceneObject* enemy = enemyGO.get();
    if (!enemy) return;
    // Its creation step has run; the second one, after this method, sees the flag.
    if (auto* stats = enemy->getComponent<CharacterStatsManager>()) stats->isEnemy = true;

    SceneObject* player = playerGO.get();
    if (!player) return;
    auto* p = player->getComponent<BK_Dependencies>();
    auto* en = enemy->getComponent<BK_Dependencies>();
    // The camera, the mutual tracking and the prop fading each need the pair, so one missing
    // fighter skips them all.
    if (!p || !en) return;
    p->playerCamera->SetCameraNow(*en);
    trackEachOther(*p, *en);
    if (PropFade* fade = propFade.get()) {
        fade->watch(*p);
        fade->watch(*en);
    }
}

void GameManager::ShowWin() {
    // The first result stands: a win is ignored once the loss is shown, and the other way round.
    // Without its canvas a win is dropped, payment included.
    if (!winCanvas || shownLose) return;
    shownWin = true;
    winCanvas->show(true);
    frameResult();
    CalcuteReward();
}

void GameManager::ShowLose() {
    if (!loseCanvas || shownWin) return;
    shownLose = true;
    loseCanvas->show(true);
    frameResult();
}

void GameManager::frameResult() {
    ResultCamera* shot = resultCamera.get();
    SceneObject* player = playerGO.get();
    SceneObject* enemy = enemyGO.get();
    if (!shot || !player || !enemy) return;
    auto* p = player->getComponent<BK_Dependencies>();
    auto* en = enemy->getComponent<BK_Dependencies>();
    if (p && en) shot->frameFighters(*p, *en);
}

void GameManager::CalcuteReward() {
    SaveManager& s = save();
    // The stage just won is held here because the save moves on below, while the coin range and
    // the log line still speak of the old one.
    float stage = s.GetStage();
    coin =
        isBossStage(stage) ? engine().random.range(1500, 3000) : engine().random.range(500, 1500);
    s.SetStage(stage + 1);
    // The enemy level rises on the way into a boss stage, not after it: if stage 5 is one, winning
    // stage 4 raises the level, and the boss is already scaled by it.
    if (isBossStage(stage + 1)) s.SetEnemyLevel(s.GetEnemyLevel() + 1);
    s.SetOwnedMoney(s.GetOwnedMoney() + coin);
    // Written once the store has the money, so a line in the log is a payment kept.
    logLine("match: stage " + floatText(stage) + " won, " + std::to_string(coin) + " coins paid, " +
            std::to_string(s.GetOwnedMoney()) + " owned");
    showCoins(coin);
}

void GameManager::showCoins(int amount) {
    Text* t = txtObtainedCoin.get();
    if (!t) return;
    t->text = std::to_string(amount);
    if (auto* a = t->object().getComponent<Animator>()) a->Play("Scored");
}

void GameManager::CheckForRewarded() {
    // The offer is withdrawn before the outcome is known, so a failed video does not bring the
    // button back.
    if (SceneObject* b = btnReward.get()) b->setActive(false);
    if (AdsShowManager* ads = adsShowManager.get())
        ads->ShowRewarded();
    else
        ShowFailed(true); // no advertising flow in this scene: no video to show
}

void GameManager::ShowReward() {
    SaveManager& s = save();
    // Relies on the amount the win left in `coin`: after a win of 800, another 800 is paid and the
    // screen shows the total, 1600.
    s.SetOwnedMoney(s.GetOwnedMoney() + coin);
    logLine("match: the reward doubled, " + std::to_string(s.GetOwnedMoney()) + " owned");
    showCoins(2 * coin);
}

void GameManager::ShowFailed(bool show) {
    if (CanvasGroup* g = failedCanvas.get()) g->show(show);
}

void GameManager::GotoMainMenu() {
    PlaySFXMenu();
    // With no scene changer set, only the sound is played.
    if (loadScene) loadScene(kMainMenuBuildIndex);
}

void GameManager::Nextlevel() {
    PlaySFXMenu();
    if (loadScene) loadScene(kMatchBuildIndex);
}

void GameManager::PlaySFXMenu() {
    AudioSource* src = audioSource.get();
    // The empty list must be ruled out first, or the range below would run from 0 to -1.
    if (!src || audioClip.empty()) return;
    src->playOneShot(audioClip[std::size_t(engine().random.range(0, int(audioClip.size()) - 1))]);
}

void GameManager::ProvideToFighters(Engine& engine) {
    // The manager is looked up when a result comes in, not now, because each match scene has its
    // own. The callbacks keep a reference to the engine, which must outlive them.
    FighterLinks::of(engine).setResults(
        [&engine] {
            if (GameManager* g = GetInstance(engine)) g->ShowWin();
        },
        [&engine] {
            if (GameManager* g = GetInstance(engine)) g->ShowLose();
        });
}

} // namespace bk
