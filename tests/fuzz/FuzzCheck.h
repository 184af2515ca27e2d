#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bk {

// What every fault a person may read must be: one line of sane length. A
// fuzz input that breaks it stops the run, as a crash would.
inline void expectOneLine(std::string_view message, std::size_t longest = 400) {
    if (message.find('\n') != std::string_view::npos || message.size() > longest ||
        message.empty()) {
        std::fprintf(stderr, "not one short line (%zu bytes): %.*s\n", message.size(),
                     int(message.size() > 600 ? 600 : message.size()), message.data());
        std::abort();
    }
}

} // namespace bk
