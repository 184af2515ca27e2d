#pragma once
#include <ctime>
#include <set>
#include <string>

#include "game/Singleton.h"

namespace bk {

// Progress that lasts between runs. Holds nothing itself: every getter reads
// the store, every setter writes it at once.
//
// A saved number is checked where it is read, since the file may have been
// edited or damaged: one that is not a number, is fractional, or lies below
// its range reads as the default; one above its range reads as the top of it
// (money) or the default (everything else: a stage of 1e30 is no progress).
// Each such read says so in one log line naming the key.
class SaveManager : public Singleton<SaveManager> {
public:
    // The ranges saved values are read within.
    static constexpr int kMaxStage = 100000;
    // The enemy levels up once per boss, every fifth stage.
    static constexpr int kMaxLevel = kMaxStage / 5;
    static constexpr int kMaxMoney = 1000000000;
    static constexpr int kMaxTickets = 1000;
    static constexpr int kMaxIndex = 999;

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
    // The whole number under `key` if it lies in lo..hi; otherwise see above.
    double whole(const char* key, double def, double lo, double hi, bool capAbove = false);

    // The bad values already told, as "key value": once each, not on every read.
    std::set<std::string> m_told;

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
