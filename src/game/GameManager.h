#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/Singleton.h"

namespace bk {

class AdsShowManager;
class AudioClip;
class AudioSource;
class CanvasGroup;
class PropFade;
class ResultCamera;
class SaveManager;
class Text;

// Runs one match of the match scene: lays out a level, creates the player's
// fighter and one enemy and introduces them, shows the win or lose screen
// when a fighter dies, pays the coins, advances the stage and the enemy
// level, offers the doubled reward and leaves for the next match or the menu.
class GameManager : public Singleton<GameManager> {
public:
    static constexpr int kMainMenuBuildIndex = 1;
    static constexpr int kMatchBuildIndex = 2;

    Handle<SceneObject> playerGO;
    Handle<SceneObject> enemyGO;
    std::vector<Template> levelsList;
    std::vector<Template> playerList;      // indexed by the chosen fighter
    std::vector<Template> enemyList;       // the rarer pool, 25 times in 100
    std::vector<Template> enemyListNormal; // the common pool
    std::vector<Template> bossList;        // every fifth stage

private:
    int choosenPlayer = 0;
    int choosenEnemy = 0;

public:
    Handle<Transform> playerSpawnPoint;
    Handle<Transform> enemySpawnPoint;
    Handle<Text> txtLevel;

private:
    Handle<SaveManager> saveManager;

public:
    // The scene changer: asked for a build index, it changes the scene.
    std::function<void(int buildIndex)> loadScene;

private:
    bool shownWin = false;
    bool shownLose = false;

public:
    Handle<CanvasGroup> winCanvas;
    Handle<CanvasGroup> loseCanvas;
    Handle<CanvasGroup> failedCanvas;
    Handle<AudioSource> audioSource;
    std::vector<std::shared_ptr<const AudioClip>> audioClip;
    // Carries an animator with a state "Scored", played when coins are paid.
    Handle<Text> txtObtainedCoin;

private:
    int coin = 0;

public:
    Handle<SceneObject> btnReward;
    Handle<AdsShowManager> adsShowManager;
    // Keeps both fighters in view: the props that would hide them fade, and
    // the result screens show the two of them.
    Handle<PropFade> propFade;
    Handle<ResultCamera> resultCamera;

    // Match start.
    void onStart() override;

    void SpawnCharacter();
    void ShowWin();
    void ShowLose();
    void CalcuteReward();
    void CheckForRewarded();
    // The rewarded video was watched: the coins are paid a second time.
    void ShowReward();
    void ShowFailed(bool show);
    void GotoMainMenu();
    void Nextlevel();
    void PlaySFXMenu();

    // Lets the fighters' health ask this scene's manager for the result
    // screens; the game calls it once for each engine it makes.
    static void ProvideToFighters(Engine& engine);

    // Read-only views for the lab and tests.
    bool winShown() const { return shownWin; }
    bool loseShown() const { return shownLose; }
    int coinsWon() const { return coin; }
    int chosenPlayer() const { return choosenPlayer; }
    int chosenEnemy() const { return choosenEnemy; }

private:
    SaveManager& save();
    void showCoins(int amount);
    void frameResult();
};

} // namespace bk
