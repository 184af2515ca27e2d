#include "game/SaveManager.h"

#include <charconv>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/store/KeyValueStore.h"

namespace bk {

namespace {
KeyValueStore& store() {
    return KeyValueStore::shared();
}
} // namespace

void SaveManager::SetStage(float v) {
    store().setFloat(STAGEKEY, v);
}
float SaveManager::GetStage() {
    return store().getFloat(STAGEKEY, 1.0f);
}
void SaveManager::SetPlayerLevel(float v) {
    store().setFloat(PLAYERLEVELKEY, v);
}
float SaveManager::GetPlayerLevel() {
    return store().getFloat(PLAYERLEVELKEY, 0.0f);
}
void SaveManager::SetEnemyLevel(float v) {
    store().setFloat(ENEMYLEVELKEY, v);
}
float SaveManager::GetEnemyLevel() {
    return store().getFloat(ENEMYLEVELKEY, 0.0f);
}
void SaveManager::SetOwnedTicketSpin(int v) {
    store().setInt(ONWEDTICKETKEY, v);
}
int SaveManager::GetOwnedTicketSPin() {
    return store().getInt(ONWEDTICKETKEY, 8);
}
void SaveManager::SetOwnedMoney(int v) {
    store().setInt(OWNEDMONEYKEY, v);
}
int SaveManager::GetOwnedMoney() {
    return store().getInt(OWNEDMONEYKEY, 10000);
}
void SaveManager::SetSelectedCharacter(int v) {
    store().setInt(CHOOSENCHARACTERKEY, v);
}
int SaveManager::GetSelectedCharacter() {
    return store().getInt(CHOOSENCHARACTERKEY, 0);
}
void SaveManager::SetChoosenScene(int v) {
    store().setInt(CHOOSENSCENE, v);
}
int SaveManager::GetChoosenScene() {
    return store().getInt(CHOOSENSCENE, 1);
}

void SaveManager::SetCurrentLastLogin(const std::string& v) {
    store().setString(LASLOGININFOMEATIONKE, v);
}

std::string SaveManager::GetCurrentLastLogin() {
    std::string now = Clock::formatLocal(Clock::now());
    std::string stored = store().getString(LASLOGININFOMEATIONKE, now);
    // A text that is no date (another pattern, a damaged value) reads as now,
    // so the ticket refill sees no time passed instead of failing.
    return Clock::parseLocal(stored) ? stored : now;
}

std::time_t SaveManager::GetCurrentLastLoginTime() {
    return Clock::parseLocal(GetCurrentLastLogin()).value_or(Clock::now());
}

bool isBossStage(float stage) {
    return std::fmod(stage, 5.0f) == 0.0f;
}

std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

} // namespace bk
