/*
 * Pins how text is made to fit on one line: control bytes and backslashes become \xNN, and the
 * quoted form also cuts long text and gives its full size in bytes.
 */
#include "platform/core/Printable.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(Printable, QuotedValuesAreOneShortLineWhateverTheyHold) {
    struct Case {
        std::string text, quoted;
    };
    const std::string sixty(60, 'a');
    // "é" is two bytes: a cut at 60 would fall inside the last one.
    const std::string accents = std::string(59, 'a') + "\xc3\xa9" + "bc";
    // Sixty bytes pass whole and 61 are cut. The accented text has 59 + 2 + 2 = 63 bytes, and its
    // cut drops back to 59 to keep the character whole. Escaping the backslash keeps a typed \x0a
    // distinct from a real newline.
    for (const Case& c : {
             Case{"Rookie", "\"Rookie\""},
             Case{"", "\"\""},
             Case{"two\nlines", "\"two\\x0alines\""},
             Case{"tab\tbell\a del\x7f", "\"tab\\x09bell\\x07 del\\x7f\""},
             Case{"back\\x0a", "\"back\\x5cx0a\""},
             Case{sixty, "\"" + sixty + "\""},
             Case{sixty + "b", "\"" + sixty + "...\" (61 bytes)"},
             Case{std::string(10 << 20, 'z'),
                  "\"" + std::string(60, 'z') + "...\" (10485760 bytes)"},
             Case{accents, "\"" + std::string(59, 'a') + "...\" (63 bytes)"},
         })
        EXPECT_EQ(Printable::quoted(c.text), c.quoted) << c.quoted;
}

TEST(Printable, EscapedTextKeepsAllOfItOnOneLine) {
    const std::string path = "/tmp/" + std::string(300, 'p') + "\r\n/brawlkin.db";
    const std::string out = Printable::escaped(path);
    EXPECT_EQ(out, "/tmp/" + std::string(300, 'p') + "\\x0d\\x0a/brawlkin.db");
}

} // namespace
} // namespace bk
