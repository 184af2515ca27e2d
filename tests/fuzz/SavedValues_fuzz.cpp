// The store's values as a damaged or hand-edited file could hold them, read
// back through the save manager: every getter stays within its range. And a
// WAL of any bytes beside a good store file: it opens, reads, and says what
// it says in one line.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

const char* const kKeys[] = {"STAGEKEY",      "PLAYERLEVELKEY", "ENEMYLEVELKEY",
                             "OWNEDMONEYKEY", "ONWEDTICKETKEY", "CHOOSENCHARACTERKEY",
                             "CHOOSENSCENE"};

void fail(const char* what, double v) {
    std::fprintf(stderr, "%s read as %.17g\n", what, v);
    std::abort();
}

void within(const char* what, double v, double lo, double hi) {
    if (!(v >= lo && v <= hi) || v != std::floor(v)) fail(what, v);
}

// Bytes taken from the front of the input, zero once it runs out.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    template <class T> T take() {
        T v{};
        std::size_t k = n < sizeof v ? n : sizeof v;
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

void savedValues(Reader r) {
    static bk::Engine engine;
    bk::KeyValueStore& kv = bk::KeyValueStore::useInMemory(engine);
    while (r.n > 0) {
        const std::uint8_t op = r.take<std::uint8_t>();
        const char* key = kKeys[op % 7];
        switch ((op / 7) % 3) {
        case 0:
            kv.setInt(key, r.take<std::int32_t>());
            break;
        case 1:
            kv.setFloat(key, r.take<float>());
            break;
        default: {
            std::size_t len = r.take<std::uint8_t>() % 16;
            if (len > r.n) len = r.n;
            kv.setString(key, std::string_view(reinterpret_cast<const char*>(r.p), len));
            r.p += len;
            r.n -= len;
        }
        }
    }
    bk::SaveManager& s = *bk::SaveManager::GetInstance(engine);
    using S = bk::SaveManager;
    within("stage", s.GetStage(), 1, S::kMaxStage);
    within("player level", s.GetPlayerLevel(), 0, S::kMaxLevel);
    within("enemy level", s.GetEnemyLevel(), 0, S::kMaxLevel);
    within("money", s.GetOwnedMoney(), 0, S::kMaxMoney);
    within("tickets", s.GetOwnedTicketSPin(), 0, S::kMaxTickets);
    within("fighter", s.GetSelectedCharacter(), 0, S::kMaxIndex);
    within("scene", s.GetChoosenScene(), 0, S::kMaxIndex);
    // A fresh manager next time: its record of the values it told is per run.
    // Its object goes too, or one is left per input and the engine's
    // teardown at exit takes them away one by one for hours.
    engine.destroy(s.object());
    engine.frame(0.02);
}

void walBeside(Reader r) {
    static const fs::path dir = [] {
        std::string templ = (fs::temp_directory_path() / "bk-fuzz-XXXXXX").string();
        return fs::path(mkdtemp(templ.data()));
    }();
    static const std::string good = [] {
        const fs::path f = dir / "good.db";
        {
            bk::KeyValueStore s(f);
            for (int i = 0; i < 20; ++i) s.setInt("k" + std::to_string(i), i);
        }
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    const fs::path file = dir / "brawlkin.db";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "good.db") fs::remove_all(e.path(), ec);
    std::ofstream(file, std::ios::binary) << good;
    std::ofstream(file.string() + "-wal", std::ios::binary)
        .write(reinterpret_cast<const char*>(r.p), std::streamsize(r.n));
    bk::KeyValueStore s(file);
    for (int i = 0; i < 20; ++i) (void)s.getNumber("k" + std::to_string(i));
    s.setInt("after", 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        bk::setLogQuiet(true);
        bk::setLogSink([](std::string_view line) { bk::expectOneLine(line, 2000); });
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    Reader r{data + 1, size - 1};
    if (data[0] & 1)
        walBeside(r);
    else
        savedValues(r);
    return 0;
}
