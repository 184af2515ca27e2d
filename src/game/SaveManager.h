#pragma once
#include <ctime>
#include <string>

#include "game/Singleton.h"

namespace bk {

// Progress that lasts between runs. Holds nothing itself: every getter reads
// the store, every setter writes it at once.
class SaveManager : public Singleton<SaveManager> {
public:
    static constexpr const char* LASLOGININFOMEATIONKE = "LASLOGININFOMEATIONKE";

    void SetStage(float v);
    float GetStage();
    void SetPlayerLevel(float v);
    float GetPlayerLevel();
    void SetEnemyLevel(float v);
    float GetEnemyLevel();
    void SetOwnedTicketSpin(int v);
    int GetOwnedTicketSPin();
    void SetCurrentLastLogin(const std::string& v);
    // The stored last visit; "now" when none is stored or it cannot be read as a date.
    std::string GetCurrentLastLogin();
    void SetOwnedMoney(int v);
    int GetOwnedMoney();
    void SetSelectedCharacter(int v);
    int GetSelectedCharacter();
    void SetChoosenScene(int v);
    int GetChoosenScene();

    // The moment GetCurrentLastLogin names, for the ticket refill.
    std::time_t GetCurrentLastLoginTime();

private:
    static constexpr const char* STAGEKEY = "STAGEKEY";
    static constexpr const char* PLAYERLEVELKEY = "PLAYERLEVELKEY";
    static constexpr const char* ENEMYLEVELKEY = "ENEMYLEVELKEY";
    static constexpr const char* ONWEDTICKETKEY = "ONWEDTICKETKEY";
    static constexpr const char* OWNEDMONEYKEY = "OWNEDMONEYKEY";
    static constexpr const char* CHOOSENCHARACTERKEY = "CHOOSENCHARACTERKEY";
    static constexpr const char* CHOOSENSCENE = "CHOOSENSCENE";
};

// Every fifth stage is a boss's: a boss to fight, a bigger reward.
bool isBossStage(float stage);

// A saved stage or level as the game's texts show it: the shortest form that
// reads back the same, so a whole stage is "3" and not "3.000000".
std::string floatText(float v);

} // namespace bk
