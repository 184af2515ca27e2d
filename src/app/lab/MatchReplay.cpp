/*
 * Saves a lab match as text and loads it back, turning away a file that does not fit this build's
 * format or data files. The layout is a run of "key value" lines, one stick line per frame, then
 * the hash. write() and read() each spell that order out, so a change to one needs the same change
 * in the other. read() goes line by line and throws at the first thing that does not fit,
 * comparing the fingerprint from dataFingerprint() before it parses any frame.
 */
#include "app/lab/MatchReplay.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Printable.h"

namespace bk {

namespace {

std::string shown(const std::filesystem::path& p) {
    return Printable::escaped(p.string());
}

// FNV-1a, with the running hash passed in so that several files chain into one value. The bytes
// are taken as unsigned, since a negative char would be sign-extended and flip the high bits of h.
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
    // The order of the names is part of the fingerprint: swapping them would turn away replays
    // already written.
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
    char buf[64];
    out << "brawlkin-replay " << kFormat << "\n"
        << "data " << data << "\n"
        << "seed " << seed << "\n"
        << "stage " << stage << "\n"
        << "player " << player << "\n"
        << "steps " << stick.size() << "\n";
    // Hexadecimal floats: read back bit for bit.
    for (const Vec2& v : stick) {
        // A stick of (0.5, -0.25) becomes "0x1p-1 -0x1p-2"; a decimal form with too few digits
        // would let the playback drift from the recording.
        std::snprintf(buf, sizeof buf, "%a %a\n", double(v.x), double(v.y));
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "hash %016" PRIx64 "\n", hash);
    out << buf;
    // Flushing here brings out a late failure, such as a full disk, which the stream's destructor
    // would swallow.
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
    // Throws on every call, so the code after a failed check never runs and needs no return of its
    // own.
    auto fail = [&](const std::string& what) -> void {
        throw std::runtime_error("replay " + shown(file) + ":" + std::to_string(lineNo) + ": " +
                                 what);
    };
    // The value after `key` on the next line, all of it a whole number.
    auto field = [&](const char* key) -> std::string {
        // Counted before the read, so that a file that ends early is reported at the line that was
        // due.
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
        // strtoll sets errno on overflow but does not clear it, so an old error would otherwise
        // refuse a good number.
        errno = 0;
        long long n = std::strtoll(v.c_str(), &end, 10);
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
    r.player = int(whole("player", 0, 1 << 30));
    const long long steps = whole("steps", 0, 100000000);
    // The upper limit on steps was checked just above, so a damaged count cannot ask for unbounded
    // memory here.
    r.stick.reserve(std::size_t(steps));
    for (long long i = 0; i < steps; ++i) {
        ++lineNo;
        if (!std::getline(in, line)) fail("ends after " + std::to_string(i) + " of its steps");
        const char* p = line.c_str();
        char* end = nullptr;
        // For "0x1p-1 -0x1p-2", x stops at the space, q starts after it, and y must end at the
        // terminator.
        const float x = std::strtof(p, &end);
        const bool sep = end != p && *end == ' ';
        const char* q = sep ? end + 1 : end;
        const float y = std::strtof(q, &end);
        // The finite test is needed beside the range test, because a NaN compares false with 1 and
        // would pass.
        if (!sep || end == q || *end || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1 ||
            std::abs(y) > 1)
            fail("expected a stick \"x y\" with each from -1 to 1, got " + Printable::quoted(line));
        r.stick.emplace_back(x, y);
    }
    const std::string h = field("hash");
    char* end = nullptr;
    r.hash = std::strtoull(h.c_str(), &end, 16);
    // The length is tested too, as a hash cut short would still parse as a number.
    if (h.size() != 16 || *end)
        fail("expected a hash of 16 hexadecimal digits, got " + Printable::quoted(h));
    ++lineNo;
    if (std::getline(in, line)) fail("more follows its hash line");
    return r;
}

} // namespace bk
