#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/NumberText.h"
#include "platform/core/Printable.h"

namespace bk {

// A flag's value read within the range it may take, shared by both binaries:
// every fault is an Error with one line naming the flag, what it takes and
// what was given (clipped and escaped), and the binaries exit 2 on it.
class FlagRange {
public:
    struct Error : std::invalid_argument {
        using std::invalid_argument::invalid_argument;
    };

    // One line for a value outside what `flag` takes.
    [[noreturn]] static void fail(const std::string& flag, const std::string& needs,
                                  const std::string& text) {
        throw Error(flag + " needs " + needs + ", got " + Printable::quoted(text));
    }

    // The whole number `text` spells, from lo to hi.
    template <class T>
    static T whole(const std::string& flag, const std::string& text, T lo, T hi) {
        std::optional<T> v = wholeNumber<T>(text);
        if (!v || *v < lo || *v > hi)
            fail(flag, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                 text);
        return *v;
    }

    // The finite number `text` spells, from lo to hi; above lo alone when
    // `aboveLo` (a length of time that must pass).
    static double decimal(const std::string& flag, const std::string& text, double lo, double hi,
                          bool aboveLo = false) {
        std::optional<double> v = decimalNumber(text);
        if (!v || !std::isfinite(*v) || *v < lo || *v > hi || (aboveLo && *v == lo)) {
            std::ostringstream s;
            s << "a number " << (aboveLo ? "above " : "from ") << lo
              << (aboveLo ? " and up to " : " to ") << hi;
            fail(flag, s.str(), text);
        }
        return *v;
    }
};

} // namespace bk
