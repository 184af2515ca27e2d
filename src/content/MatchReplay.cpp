/*
 * Saves a match replay as lines of text and loads it back, refusing input that could not play the
 * same. The writer and the reader share one fixed order: keyed header lines, one line per frame,
 * then the hash line. Reading checks the format and the data fingerprint before the other fields,
 * and the first fault ends it with an exception that names the file and line.
 */
#include "content/MatchReplay.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "content/FighterCatalog.h"
#include "platform/core/Printable.h"

namespace bk {

namespace {

// A frame's time as the window measured it; the engine caps what it takes
// of one, but a window dragged or a machine asleep can give any length.
constexpr double kLongestFrame = 24 * 3600;
// Far past any slow motion or speed-up the game has.
constexpr double kFastest = 100;

std::string shown(const std::filesystem::path& p) {
    return Printable::escaped(p.string());
}

// One FNV-1a pass: xor the byte in, then multiply, wrapping at 64 bits. Taking the running hash as
// an argument lets several strings be hashed as one stream.
std::uint64_t fnv(std::uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::string MatchReplay::dataFingerprint() {
    std::uint64_t h = 14695981039346656037ull;
    // The order is part of the fingerprint: swapping the two names changes the result and makes
    // existing replays refused.
    for (const char* name : {"/fighters.json", "/levels.json"}) {
        std::ifstream in(std::string(BK_ASSET_DIR) + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        h = fnv(h, s.str());
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

void MatchReplay::write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write the replay " + shown(file) + " (" +
                                 std::strerror(errno) + ")");
    char buf[128];
    // read() expects these lines in exactly this order and with these keys, so a change here needs
    // the same change there and a new kFormat.
    out << "brawlkin-replay " << kFormat << "\n"
        << "data " << data << "\n"
        << "seed " << seed << "\n"
        << "stage " << stage << "\n"
        << "player " << player << "\n"
        << "player_level " << playerLevel << "\n"
        << "enemy_level " << enemyLevel << "\n"
        << "quality " << quality << "\n"
        << "level " << level << "\n"
        << "player_fighter " << playerFighter << "\n"
        << "enemy_fighter " << enemyFighter << "\n"
        << "frames " << frames.size() << "\n";
    // Hexadecimal floats: read back bit for bit.
    for (const Frame& f : frames) {
        // Widening a float to double is exact, so the text holds the very value played. A time
        // scale of 0.5, for example, comes back as 0.5 with no rounding.
        std::snprintf(buf, sizeof buf, "%a %a %a %a %d\n", f.seconds, double(f.timeScale),
                      double(f.stick.x), double(f.stick.y), f.slowMotion ? 1 : 0);
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "hash %016" PRIx64 "\n", hash);
    out << buf;
    // Flushing pushes out buffered bytes so that a late failure, such as a full disk, is seen
    // here. The stream also keeps any earlier error.
    if (!out.flush())
        throw std::runtime_error("cannot write the replay " + shown(file) + " (" +
                                 std::strerror(errno) + ")");
}

MatchReplay MatchReplay::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the replay " + shown(file) + " (" +
                                 std::strerror(errno) + ")");
    int lineNo = 0;
    std::string line;
    auto fail = [&](const std::string& what) -> void {
        throw std::runtime_error("replay " + shown(file) + ":" + std::to_string(lineNo) + ": " +
                                 what);
    };
    // The value after `key` on the next line, all of it a whole number.
    auto field = [&](const char* key) -> std::string {
        // Counted before the read, so a file that ends early is reported at the line that is
        // missing.
        ++lineNo;
        if (!std::getline(in, line)) fail(std::string("ends before its ") + key + " line");
        const std::string prefix = std::string(key) + " ";
        if (line.rfind(prefix, 0) != 0)
            fail(std::string("expected \"") + key + " ...\", got " + Printable::quoted(line));
        return line.substr(prefix.size());
    };
    auto whole = [&](const char* key, long long lo, long long hi) -> long long {
        const std::string v = field(key);
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(v.c_str(), &end, 10);
        // An empty value leaves *end at the terminator and would pass as 0, hence its own test. A
        // tail as in "12x" stops at the x, and errno catches a number too big for long long.
        if (v.empty() || *end || errno || n < lo || n > hi)
            fail(std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", got " + Printable::quoted(v));
        return n;
    };

    MatchReplay r;
    const long long format = whole("brawlkin-replay", 0, 1 << 30);
    if (format != kFormat)
        fail("a replay of format " + std::to_string(format) + "; this build plays format " +
             std::to_string(kFormat));
    r.data = field("data");
    if (r.data != dataFingerprint())
        fail("recorded with other data files (" + Printable::quoted(r.data) + "; these are " +
             dataFingerprint() + "); it would not play the same");
    r.seed = std::uint64_t(whole("seed", 0, INT64_MAX));
    r.stage = int(whole("stage", 1, 1 << 30));
    // The index must fit the loaded fighter list: with 3 entries, 0 to 2 are accepted.
    const std::size_t looks = FighterCatalog::assets().match.playerList.size();
    r.player = int(whole("player", 0, (long long)looks - 1));
    r.playerLevel = int(whole("player_level", 0, 1 << 30));
    r.enemyLevel = int(whole("enemy_level", 0, 1 << 30));
    r.quality = int(whole("quality", 0, 2));
    r.level = field("level");
    r.playerFighter = field("player_fighter");
    r.enemyFighter = field("enemy_fighter");
    const long long count = whole("frames", 1, 100000000);
    // The count was limited just above, so a damaged number cannot ask for an unbounded
    // reservation.
    r.frames.reserve(std::size_t(count));
    for (long long i = 0; i < count; ++i) {
        ++lineNo;
        if (!std::getline(in, line)) fail("ends after " + std::to_string(i) + " of its frames");
        // Each number must end where the next one's space is, the last at the end.
        const char* p = line.c_str();
        char* end = nullptr;
        bool ok = true;
        auto number = [&](bool last) {
            const double v = std::strtod(p, &end);
            ok = ok && end != p && *end == (last ? '\0' : ' ') && std::isfinite(v);
            // Steps over the separator but stays on the terminator, so on a short line the next
            // call finds no number and clears ok instead of reading past the end.
            p = *end ? end + 1 : end;
            return v;
        };
        Frame f;
        f.seconds = number(false);
        const double scale = number(false), x = number(false), y = number(false),
                     slow = number(true);
        // True when the value survives a trip through float: 0.5 does, the double 0.1 does not.
        // The writer only had floats for scale and stick, so anything else was not written by it.
        // The range tests come first in the condition below, which keeps the conversion within
        // what a float can hold.
        auto single = [](double v) { return double(float(v)) == v; };
        if (!ok || f.seconds < 0 || f.seconds > kLongestFrame || scale < 0 || scale > kFastest ||
            std::abs(x) > 1 || std::abs(y) > 1 || (slow != 0 && slow != 1) || !single(scale) ||
            !single(x) || !single(y))
            fail("expected a frame \"seconds scale x y slow\" (seconds from 0 to a day, scale "
                 "from 0 to 100, x and y from -1 to 1, slow 0 or 1), got " +
                 Printable::quoted(line));
        f.timeScale = float(scale);
        f.stick = {float(x), float(y)};
        f.slowMotion = slow == 1;
        r.frames.push_back(f);
    }
    const std::string h = field("hash");
    char* end = nullptr;
    r.hash = std::strtoull(h.c_str(), &end, 16);
    // Sixteen digits are exactly 64 bits, the width write() pads to, so a shortened hash is
    // refused.
    if (h.size() != 16 || *end)
        fail("expected a hash of 16 hexadecimal digits, got " + Printable::quoted(h));
    ++lineNo;
    // The newline that write() puts after the hash does not count as another line, but even an
    // empty line after it does.
    if (std::getline(in, line)) fail("more follows its hash line");
    return r;
}

} // namespace bk
