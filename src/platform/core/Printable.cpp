/*
 * Makes text fit for a message line by escaping it byte by byte. Quoting cuts before it escapes,
 * so the limit counts source bytes and the output can be longer.
 */
#include "platform/core/Printable.h"

#include <cstdio>

namespace bk {

std::string Printable::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and be escaped.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Printable::quoted(std::string_view text) {
    std::size_t keep = text.size();
    // A three-byte character at offsets 59 to 61 moves the cut back to 59.
    if (keep > kQuoteLimit) {
        keep = kQuoteLimit;
        // Back up over continuation bytes so the cut falls between characters.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80) --keep;
    }
    std::string out = "\"";
    out += escaped(text.substr(0, keep));
    if (keep < text.size()) return out + "...\" (" + std::to_string(text.size()) + " bytes)";
    return out + "\"";
}

} // namespace bk
