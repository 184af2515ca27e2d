/*
 * Turns the text of a scenario flag into a number or a pair, or throws with the values the flag
 * takes. check() runs the same conversions and drops the result, so a value that passes there also
 * converts when the scenario reads it.
 */
#include "app/lab/ScenarioFlag.h"

#include <stdexcept>

#include "app/FlagRange.h"

namespace bk {

double ScenarioFlag::number(const std::string& value) const {
    const std::string flag = std::string("--") + name;
    if (kind == Kind::Switch) {
        if (value != "0" && value != "1") FlagRange::fail(flag, "0 or 1", value);
        return value == "1";
    }
    // A logic_error, because asking for the wrong kind is a mistake in the scenario and not in the
    // command line.
    if (kind != Kind::Number) throw std::logic_error(flag + " is not a number flag");
    return FlagRange::decimal(flag, value, lo, hi);
}

Vec2 ScenarioFlag::pair(const std::string& value) const {
    const std::string flag = std::string("--") + name;
    std::optional<Vec2> v = numberPair(value);
    if (kind == Kind::Direction) {
        if (!v || isZero(*v))
            FlagRange::fail(flag, "a horizontal direction x,z such as 1,0", value);
        return *v;
    }
    if (kind != Kind::Stick) throw std::logic_error(flag + " is not a pair flag");
    // "0.5,-1" passes; "1.5,0" and "0,0" are refused.
    if (!v || std::abs(v->x) > 1 || std::abs(v->y) > 1 || isZero(*v))
        FlagRange::fail(flag, "x,y with each from -1 to 1 and not both 0", value);
    return *v;
}

void ScenarioFlag::check(const std::string& value) const {
    switch (kind) {
    case Kind::Number:
    case Kind::Switch:
        number(value);
        break;
    case Kind::Direction:
    case Kind::Stick:
        pair(value);
        break;
    case Kind::Mark:
    case Kind::Text:
        break;
    }
}

} // namespace bk
