#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bk {

// Text from files, keys and values made fit for one line of a message: the
// data files, the store and the flags all quote what they were given through
// here, so a name holding a newline cannot split a line and a 10 MB value
// cannot bury it.
class Printable {
public:
    // How much of a quoted value is kept, in bytes.
    static constexpr std::size_t kQuoteLimit = 60;

    // Control characters (and the backslash that would make them ambiguous)
    // written as \xNN; nothing dropped. For paths and library messages.
    static std::string escaped(std::string_view text);
    // "text" escaped, its first kQuoteLimit bytes only (never half a UTF-8
    // character), then `..." (N bytes)` when it was longer.
    static std::string quoted(std::string_view text);
};

} // namespace bk
