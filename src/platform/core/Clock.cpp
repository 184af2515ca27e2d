/*
 * Supplies the current time and turns times into the stored local-time text and back. A fixed time
 * replaces the system clock while it is set, and the ahead offset is added to whichever of the two
 * is in use.
 */
#include "platform/core/Clock.h"

#include <cstdio>

namespace bk {

namespace {
std::optional<std::time_t> g_fixed;
std::time_t g_ahead = 0;
} // namespace

std::time_t Clock::now() {
    return (g_fixed ? *g_fixed : std::time(nullptr)) + g_ahead;
}

void Clock::setAhead(std::time_t seconds) {
    g_ahead = seconds;
}

void Clock::setFixedNow(std::optional<std::time_t> t) {
    g_fixed = t;
}

std::string Clock::formatLocal(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

// The trailing %c catches leftovers: a matching text fills six fields, while one more character
// makes seven and is refused.
std::optional<std::time_t> Clock::parseLocal(std::string_view text) {
    int mon, day, year, h, m, s;
    char tail;
    std::string str(text);
    if (std::sscanf(str.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &mon, &day, &year, &h, &m, &s,
                    &tail) != 6)
        return std::nullopt;
    if (mon < 1 || mon > 12 || day < 1 || day > 31 || year < 1970 || h > 23 || m > 59 || s > 60 ||
        h < 0 || m < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    // A negative flag has mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // Reject dates that mktime had to roll over (31 February and the like).
    if (tm.tm_mday != day || tm.tm_mon != mon - 1) return std::nullopt;
    return t;
}

} // namespace bk
