#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace bk {

// The local wall clock and the one date-and-time text the game stores:
// short date then long time, "MM/dd/yyyy HH:mm:ss", in local time.
class Clock {
public:
    // Seconds since the epoch; tests may fix it.
    static std::time_t now();
    static void setFixedNow(std::optional<std::time_t> t);
    // Puts the clock this many seconds ahead (a test's step forward in time).
    static void setAhead(std::time_t seconds);

    static std::string formatLocal(std::time_t t);
    // The moment a stored text names, or nothing when it is not of the pattern.
    static std::optional<std::time_t> parseLocal(std::string_view text);
};

} // namespace bk
