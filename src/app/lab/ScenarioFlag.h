#pragma once
#include <string>

#include "platform/core/Math.h"

namespace bk {

// One of a scenario's own flags and the values it takes, so that a bad value
// is told when the command line is read, before any engine starts.
struct ScenarioFlag {
    enum class Kind {
        Number,    // a finite number from lo to hi
        Direction, // "x,z": finite, not both 0
        Stick,     // "x,y": each from -1 to 1, not both 0
        Switch,    // given alone (read as 1), or with 0 or 1 after it
        Mark,      // takes any value; only whether it was given counts
        Text,      // takes any value, which the scenario reads and checks itself
    };
    const char* name;
    Kind kind;
    double lo = 0, hi = 0;

    // The value as a number (Number, Switch); throws std::invalid_argument
    // with one line naming the flag when it is not one this flag takes.
    double number(const std::string& value) const;
    // The value as a pair (Direction, Stick); throws as number() does.
    Vec2 pair(const std::string& value) const;
    // Throws as above when the value is not one this flag takes.
    void check(const std::string& value) const;
};

} // namespace bk
