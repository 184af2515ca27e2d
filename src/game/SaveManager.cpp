/*
 * Keeps the player's progress in the shared key-value store, one key per value. Setters write
 * straight through without checks; the numeric getters pass through whole(), which replaces a
 * missing or unusable value with a default, so the range is enforced on reading. The last login is
 * kept as local-time text and parsed back when read. Two free helpers test for boss stages and
 * format floats for display.
 */
#include "game/SaveManager.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/store/KeyValueStore.h"

namespace bk {

namespace {
KeyValueStore& store(Engine& engine) {
    return KeyValueStore::shared(engine);
}
} // namespace

// Returns the stored number if it is whole and within lo to hi, otherwise def. With capAbove, a
// number over hi reads as hi instead. The store is left unchanged. For the stage, 7 reads as 7,
// while 2.5 and 0 both read as 1.
double SaveManager::whole(const char* key, double def, double lo, double hi, bool capAbove) {
    std::optional<double> v = store(engine()).getNumber(key);
    if (!v) return def;
    const double x = *v;
    if (std::isfinite(x) && x == std::floor(x) && x >= lo && x <= hi) return x;
    const double read = capAbove && x > hi ? hi : def;
    std::ostringstream held;
    // The default six digits would show 1234567 as 1.23457e+06.
    held.precision(12);
    if (std::string text = store(engine()).getString(key, ""); !text.empty())
        held << "the text " << Printable::quoted(text);
    else if (std::isnan(x))
        held << "no number";
    else
        held << x;
    // insert reports true the first time a key and value pair is seen, so a getter called
    // repeatedly warns once for each bad value.
    if (m_told.insert(std::string(key) + " " + held.str()).second) {
        std::ostringstream line;
        line << "store: " << key << " holds " << held.str() << ", not a whole number from " << lo
             << " to " << hi << "; reading " << read;
        logWarning(line.str());
    }
    return read;
}

void SaveManager::SetStage(float v) {
    store(engine()).setFloat(STAGEKEY, v);
}
float SaveManager::GetStage() {
    return float(whole(STAGEKEY, 1, 1, kMaxStage));
}
void SaveManager::SetPlayerLevel(float v) {
    store(engine()).setFloat(PLAYERLEVELKEY, v);
}
float SaveManager::GetPlayerLevel() {
    return float(whole(PLAYERLEVELKEY, 0, 0, kMaxLevel));
}
void SaveManager::SetEnemyLevel(float v) {
    store(engine()).setFloat(ENEMYLEVELKEY, v);
}
float SaveManager::GetEnemyLevel() {
    return float(whole(ENEMYLEVELKEY, 0, 0, kMaxLevel));
}
void SaveManager::SetOwnedTicketSpin(int v) {
    store(engine()).setInt(ONWEDTICKETKEY, v);
}
int SaveManager::GetOwnedTicketSPin() {
    return int(whole(ONWEDTICKETKEY, 8, 0, kMaxTickets));
}
void SaveManager::SetOwnedMoney(int v) {
    store(engine()).setInt(OWNEDMONEYKEY, v);
}
int SaveManager::GetOwnedMoney() {
    // Too large a sum is cut to kMaxMoney so a rich player is not reset to 10000; a negative one
    // does read as 10000.
    return int(whole(OWNEDMONEYKEY, 10000, 0, kMaxMoney, true));
}
void SaveManager::SetSelectedCharacter(int v) {
    store(engine()).setInt(CHOOSENCHARACTERKEY, v);
}
int SaveManager::GetSelectedCharacter() {
    return int(whole(CHOOSENCHARACTERKEY, 0, 0, kMaxIndex));
}
void SaveManager::SetChoosenScene(int v) {
    store(engine()).setInt(CHOOSENSCENE, v);
}
int SaveManager::GetChoosenScene() {
    return int(whole(CHOOSENSCENE, 1, 0, kMaxIndex));
}

void SaveManager::SetCurrentLastLogin(const std::string& v) {
    store(engine()).setString(LASLOGININFOMEATIONKE, v);
}

std::string SaveManager::GetCurrentLastLogin() {
    std::string now = Clock::formatLocal(Clock::now());
    std::string stored = store(engine()).getString(LASLOGININFOMEATIONKE, now);
    // A text that is no date (another pattern, a damaged value) reads as now,
    // so the ticket refill sees no time passed instead of failing.
    return Clock::parseLocal(stored) ? stored : now;
}

std::time_t SaveManager::GetCurrentLastLoginTime() {
    // With nothing stored this is about the present, so a first visit counts no hours away.
    return Clock::parseLocal(GetCurrentLastLogin()).value_or(Clock::now());
}

// True for multiples of five: 10 leaves 0, 12 leaves 2. Zero also passes, but GetStage returns at
// least 1.
bool isBossStage(float stage) {
    return std::fmod(stage, 5.0f) == 0.0f;
}

// to_chars gives the shortest text that reads back as the same float, so 3 shows as "3" where
// to_string would give "3.000000".
std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

} // namespace bk
