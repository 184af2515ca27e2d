// Kept whole, as the store is: every case uses the helpers at its top (a
// store in its own folder, raw SQL run on its file).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::asOrdinaryUser;
using test::ChildRun;
using test::TempDir;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file through a connection of our own, as another program would.
void rawSql(const fs::path& file, const std::string& sql) {
    // ASSERT leaves only this helper when the open fails, and the calling test goes on with the
    // failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so it has to be released with its own function, which accepts
    // null when there was no error.
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string numbered(const char* prefix, std::size_t i) {
    std::string out = prefix;
    out += std::to_string(i);
    return out;
}

// Counts line breaks, so a message counts as one line only when it ends in one.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Everything the store writes to stderr while `f` runs.
std::string stderrOf(const std::function<void()>& f) {
    // GoogleTest allows one stderr capture at a time, so calls to this helper must not be nested.
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// A store file with enough values to span several pages, closed (so the WAL is
// folded back into it).
void makeFullStore(const fs::path& file) {
    KeyValueStore s(file);
    // 300 values of 200 characters make about 60,000 bytes. The letter follows the index, so key1
    // holds 200 times 'b', which later tests rely on to recognise the old content.
    for (int i = 0; i < 300; ++i) s.setString(numbered("key", i), std::string(200, 'a' + i % 26));
}

// Each test runs on a store file and on an in-memory store: the two must agree.
class StoreKinds : public testing::TestWithParam<bool> {
protected:
    // Declared before the store, so it is built first and destroyed last: the store closes its
    // file while the folder object still exists.
    TempDir dir;
    KeyValueStore store = GetParam() ? KeyValueStore(dir.path() / "brawlkin.db") : KeyValueStore();
};

INSTANTIATE_TEST_SUITE_P(KeyValueStore, StoreKinds, testing::Bool(),
                         [](const auto& info) { return info.param ? "OnFile" : "InMemory"; });

TEST_P(StoreKinds, AnEmptyStoreAnswersEveryDefault) {
    EXPECT_EQ(store.savesToDisk(), GetParam());
    EXPECT_EQ(store.getInt("OWNEDMONEYKEY", 10000), 10000);
    EXPECT_EQ(store.getInt("ONWEDTICKETKEY", -8), -8);
    EXPECT_EQ(store.getFloat("CURRENTVOLUMEMUSIC", 0.7f), 0.7f);
    EXPECT_EQ(store.getString("LASLOGININFOMEATIONKE", "now"), "now");
    // The same key with another default shows that the read before it did not store its own
    // default.
    EXPECT_EQ(store.getString("LASLOGININFOMEATIONKE", ""), "");
}

TEST_P(StoreKinds, AWriteReplacesAtOnceEvenWithAnotherKind) {
    store.setInt("k", 5);
    EXPECT_EQ(store.getInt("k", 0), 5);
    store.setInt("k", 7);
    EXPECT_EQ(store.getInt("k", 0), 7);
    store.setString("k", "seven");
    EXPECT_EQ(store.getString("k", ""), "seven");
    // A key holds one value of one kind. The text has replaced the number, so a number read falls
    // back to its default instead of finding the old 7.
    EXPECT_EQ(store.getInt("k", -1), -1);
    store.setFloat("k", 2.5f);
    EXPECT_EQ(store.getFloat("k", 0), 2.5f);
    EXPECT_EQ(store.getString("k", "def"), "def");
    // Other keys are untouched.
    EXPECT_EQ(store.getInt("other", 3), 3);
}

TEST_P(StoreKinds, AReadOfAnotherKindConvertsNumbersAndNeverMixesText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One value to write and what each of the three typed reads must then answer. A read that
    // cannot convert shows up as the default.
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> write;
        int asInt;
        float asFloat;
        const char* asText;
    };
    // Defaults used below: int -1, float -2, text "def".
    const Case cases[] = {
        {"whole float", [](auto& s) { s.setFloat("x", 12.0f); }, 12, 12.0f, "def"},
        {"float truncates", [](auto& s) { s.setFloat("x", 3.9f); }, 3, 3.9f, "def"},
        {"negative float truncates", [](auto& s) { s.setFloat("x", -3.9f); }, -3, -3.9f, "def"},
        {"float beyond int", [](auto& s) { s.setFloat("x", 3e9f); }, -1, 3e9f, "def"},
        {"infinite float", [inf](auto& s) { s.setFloat("x", inf); }, -1, inf, "def"},
        {"int", [](auto& s) { s.setInt("x", 7); }, 7, 7.0f, "def"},
        {"large int", [](auto& s) { s.setInt("x", 16777217); }, 16777217, 16777216.0f, "def"},
        {"numeric text", [](auto& s) { s.setString("x", "12"); }, -1, -2.0f, "12"},
        {"empty text", [](auto& s) { s.setString("x", ""); }, -1, -2.0f, ""},
    };
    // All cases write to the same key, so each also replaces the kind left by the one before. As
    // an int 3.9 reads 3 and -3.9 reads -3, while 3e9 is beyond the int range and gives the
    // default -1. The int 16777217 is 2^24 + 1, which a float cannot hold, so it reads as
    // 16777216.
    for (const Case& c : cases) {
        c.write(store);
        EXPECT_EQ(store.getInt("x", -1), c.asInt) << c.what;
        EXPECT_EQ(store.getFloat("x", -2.0f), c.asFloat) << c.what;
        EXPECT_EQ(store.getString("x", "def"), c.asText) << c.what;
    }
    // Kept out of the table because NaN is unequal to itself and would fail the equality check.
    store.setFloat("x", nan);
    EXPECT_TRUE(std::isnan(store.getFloat("x", 0)));
    EXPECT_EQ(store.getInt("x", -1), -1);
    EXPECT_EQ(store.getString("x", "def"), "def");
}

TEST_P(StoreKinds, ARawNumberReadAnswersWhatIsThereUnconverted) {
    // An empty optional means that the key does not exist, which is different from a value that is
    // not a number.
    EXPECT_FALSE(store.getNumber("x"));
    store.setInt("x", 2147483647);
    EXPECT_EQ(store.getNumber("x"), 2147483647.0);
    store.setFloat("x", 2.5f);
    EXPECT_EQ(store.getNumber("x"), 2.5);
    store.setFloat("x", 1e30f);
    // Widening the float gives a double slightly off 1e30, so the expected value has to take the
    // same way through float.
    EXPECT_EQ(store.getNumber("x"), double(1e30f));
    // Text and a stored NaN both answer NaN: something is there, but it has no number to give.
    // Even the text "12" is not parsed.
    for (auto write : {std::function<void()>([&] { store.setString("x", "12"); }),
                       std::function<void()>([&] { store.setFloat("x", NAN); })}) {
        write();
        ASSERT_TRUE(store.getNumber("x"));
        EXPECT_TRUE(std::isnan(*store.getNumber("x")));
    }
}

TEST(KeyValueStore, ANullOrABigIntegerPutThereByHandReadsAsTheNumberItIs) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    {
        // Lets the store create its table and close again, so that the raw insert below finds it.
        KeyValueStore s(file);
        s.setInt("made", 1);
    }
    // 2147483648 is one more than the largest int. SQLite columns take values of other types, so a
    // hand-edited file can hold any of these.
    rawSql(file, "insert into kv values('null', NULL), ('big', 2147483648), ('huge', 1e300)");
    KeyValueStore s(file);
    ASSERT_TRUE(s.getNumber("null"));
    EXPECT_TRUE(std::isnan(*s.getNumber("null")));
    EXPECT_EQ(s.getNumber("big"), 2147483648.0);
    EXPECT_EQ(s.getNumber("huge"), 1e300);
    // The int read of a value beyond an int is its default, never a wrapped number.
    EXPECT_EQ(s.getInt("big", -7), -7);
}

TEST_P(StoreKinds, KeysAreDataWhateverTheyHoldIn) {
    using namespace std::string_literals;
    // Quotes, SQL text, a parameter marker, wildcards, the empty key, control characters and a
    // zero byte must all be taken literally. The s suffix keeps what follows the zero byte, which
    // a plain literal would lose on its way into a string.
    const std::vector<std::string> keys = {
        "plain",
        "it's",
        "\"quoted\"",
        "'); DROP TABLE kv; --",
        "key with spaces",
        "",
        "?1",
        "%_*",
        "\n",
        "tab\there",
        "ü→字",
        "a\0b"s,
        "a",
        std::string(5000, 'k'),
    };
    // All keys are written before the first is read, so two that were mixed up would show the
    // later number. Numbers start at 1 because 0 is the default for an absent key.
    for (std::size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 1);
    store.setString("text", "it's \"odd\"\0 here"s);
    // "a\0b" and "a" are two keys; nothing was dropped.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.getInt(keys[i], 0), static_cast<int>(i) + 1) << "key #" << i;
    EXPECT_EQ(store.getString("text", ""), "it's \"odd\"\0 here"s);
    // "a" followed by a zero byte is a third key that was not written; cutting keys at the zero
    // byte would find the value of "a" here.
    EXPECT_EQ(store.getInt("a\0"s, 0), 0);
}

TEST(KeyValueStore, FloatsAndIntsComeBackBitForBitFromTheFile) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    // The hard cases for a round trip: both zeros, the smallest and largest magnitudes, the
    // infinities, and fractions that have no exact binary form.
    const std::vector<float> floats = {
        0.7f,
        0.1f,
        1.0f / 3.0f,
        -0.0f,
        0.0f,
        std::nextafter(1.0f, 2.0f),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        16777217.0f,
    };
    const std::vector<int> ints = {0, -1, 10000, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    {
        KeyValueStore s(file);
        for (std::size_t i = 0; i < floats.size(); ++i) s.setFloat(numbered("f", i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) s.setInt(numbered("i", i), ints[i]);
        // A NaN may come back with other bits, so it is only asked to still be one.
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    // Opened after the first store has closed, so what it reads has come through the file.
    KeyValueStore s(file);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // The default is not among the values, so a lost write cannot pass for a good one.
        float got = s.getFloat(numbered("f", i), 12345.0f);
        // Compares the bits, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(s.getInt(numbered("i", i), 12345), ints[i]);
    EXPECT_TRUE(std::isnan(s.getFloat("nan", 0)));
}

TEST(KeyValueStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    TempDir dir;
    // Folders that are not there yet are made.
    const fs::path file = dir.path() / "a" / "b" / "brawlkin.db";
    // The second round starts from a store that was recovered after a kill and then closed, so
    // recovery has to leave it fit for writing.
    for (int round = 1; round <= 2; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Lives in the child alone. SIGKILL cannot be caught, so the destructor does not run
            // and nothing gets folded into the main file.
            KeyValueStore s(file);
            s.setInt("OWNEDMONEYKEY", 10000 + round);
            s.setFloat("STAGEKEY", 11.0f + round);
            s.setString("LASLOGININFOMEATIONKE", "round " + std::to_string(round));
            kill(getpid(), SIGKILL);
            // Reached only if the kill failed; the parent then sees a normal exit and its signal
            // check fails.
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        // Nothing closed the store: the writes are in its WAL only.
        ASSERT_TRUE(fs::exists(file.string() + "-wal"));
        EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);

        // Opening recovers the writes from the WAL, and this must happen without a word on stderr.
        // The expected values differ per round, 10001 and then 10002, so old ones cannot pass.
        std::string err = stderrOf([&] {
            KeyValueStore s(file);
            EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 10000 + round);
            EXPECT_EQ(s.getFloat("STAGEKEY", 0), 11.0f + round);
            EXPECT_EQ(s.getString("LASLOGININFOMEATIONKE", ""), "round " + std::to_string(round));
        });
        EXPECT_EQ(err, "") << "a store left by a killed process is not damaged";
    }
}

// Values written by a process killed before it closed the store, so that
// they are in its WAL only: one transaction per key.
void killedWriter(const fs::path& file, int keys) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        KeyValueStore s(file);
        // Leaves k0 to k7 holding 1 to 8 when called with 8 keys, in that order, so the last
        // commit in the WAL is the highest key.
        for (int i = 0; i < keys; ++i) s.setInt(numbered("k", std::size_t(i)), i + 1);
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An SQLite WAL opens with a header of 32 bytes, so anything longer holds at least part of a
    // frame.
    ASSERT_TRUE(fs::file_size(file.string() + "-wal") > 32);
}

// SQLite reads a WAL up to the first frame whose checksum fails and drops the rest. A torn end is
// what a killed write leaves and stays quiet, while damage with commits behind it loses finished
// writes and has to be told.
TEST(KeyValueStore, AWalDamagedBeforeItsLastCommitsSaysSoInOneLine) {
    struct Case {
        const char* what;
        // Where to spoil the WAL, as a share of its length; -1 cuts its last
        // frame short as a killed write would; 2 leaves it be.
        double at;
        bool told;
        const char* key; // read back as `value`
        int value;
    };
    // Intact, the last key k7 reads 8. With the last frame torn that commit is gone, but k6 still
    // reads 7. With an early byte spoilt, everything from that frame on is dropped, so k7 gives
    // the default 0.
    for (const Case& c :
         {Case{"intact", 2, false, "k7", 8}, Case{"a torn last frame", -1, false, "k6", 7},
          Case{"a byte spoilt early", 0.3, true, "k7", 0}}) {
        TempDir dir;
        const fs::path file = dir.path() / "brawlkin.db";
        { KeyValueStore s(file); }
        // The table was made and folded into the main file by the store just closed, so spoiling
        // the WAL costs keys and not the table.
        killedWriter(file, 8);
        const fs::path wal = file.string() + "-wal";
        std::string bytes = readFile(wal);
        if (c.at < 0) {
            // 100 bytes are less than one frame, since a frame holds a whole page, so the frames
            // before the last stay whole.
            bytes.resize(bytes.size() - 100);
        } else if (c.at <= 1) {
            // XOR with a nonzero value changes the byte whatever it was; a fixed value could
            // happen to match it.
            bytes[std::size_t(double(bytes.size()) * c.at)] ^= 0x5a;
        }
        writeFile(wal, bytes);
        std::string err = stderrOf([&] {
            KeyValueStore s(file);
            EXPECT_EQ(s.getInt(c.key, 0), c.value) << c.what;
        });
        EXPECT_EQ(lineCount(err), c.told ? 1 : 0) << c.what << ": " << err;
        if (c.told) {
            EXPECT_NE(err.find("write-ahead log beside " + file.string() + " was damaged"),
                      std::string::npos)
                << err;
        }
    }
}

// A way to spoil a store. The function gets the path where the store will look and leaves
// something unusable there; the name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by its name and arguments. Without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFile : public testing::TestWithParam<Damage> {};

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         writeFile(f, bytes);
     }},
    {"NotADatabase",
     [](const fs::path& f) { writeFile(f, "{\"stage\": 12, \"money\": 10000}\n"); }},
    {"TruncatedDatabase",
     [](const fs::path& f) {
         makeFullStore(f);
         // Half the size plus 100 is not a whole number of pages, so the cut falls inside one. The
         // header at the front is kept.
         fs::resize_file(f, fs::file_size(f) / 2 + 100);
     }},
    {"CutInsideTheHeader",
     [](const fs::path& f) {
         makeFullStore(f);
         // SQLite's file header takes 100 bytes, so 60 leave it incomplete.
         fs::resize_file(f, 60);
     }},
    {"ScribbledPage",
     [](const fs::path& f) {
         makeFullStore(f);
         std::string bytes = readFile(f);
         // Overwrites 390 bytes from offset 12298. With pages of 4096 bytes that lies within the
         // fourth one, so the header stays good and the damage shows only further in.
         for (std::size_t i = 4096 * 3 + 10; i < 4096 * 3 + 400; ++i) bytes[i] = '\x5a';
         writeFile(f, bytes);
     }},
    {"DirectoryInItsPlace",
     [](const fs::path& f) {
         fs::create_directories(f);
         // A folder with something in it cannot be deleted by a plain remove, and its content has
         // to survive the move as well.
         writeFile(f / "inside.txt", "x");
     }},
    {"OtherProgramsDatabase",
     [](const fs::path& f) {
         // A sound SQLite database, but without the store's table: it must not be taken over or
         // written to.
         rawSql(f, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                   "INSERT INTO users(name) VALUES('ann');");
     }},
    {"WrongTableShape",
     [](const fs::path& f) {
         // A table of the right name is there, but it has an extra column, so looking for the name
         // alone is not enough.
         rawSql(f, "CREATE TABLE kv(key TEXT, value TEXT, extra INTEGER);"
                   "PRAGMA application_id=1114327894; PRAGMA user_version=1;");
     }},
    {"UnknownVersion",
     [](const fs::path& f) {
         makeFullStore(f);
         // The content is that of a full store and just the version differs, so the number by
         // itself must be enough to refuse it.
         rawSql(f, "PRAGMA user_version=99;");
     }},
};

INSTANTIATE_TEST_SUITE_P(KeyValueStore, DamagedFile, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedFile, IsMovedAsideWithOneLineAndAFreshStoreCarriesOn) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    GetParam().make(file);
    // Taken before the store opens. One kind of damage is a directory, which has no bytes to
    // compare later.
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? readFile(file) : "";

    std::string err = stderrOf([&] {
        KeyValueStore s(file);
        EXPECT_TRUE(s.savesToDisk());
        EXPECT_EQ(s.getInt("key1", -5), -5) << "a fresh store holds nothing";
        s.setInt("OWNEDMONEYKEY", 42);
    });
    // One line in total, naming the file, what happened and what was done about it.
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find(file.string() + " was damaged"), std::string::npos) << err;
    EXPECT_NE(err.find("started a fresh store"), std::string::npos) << err;

    // The old file sits beside the new one under the name the line gives, unchanged.
    std::vector<fs::path> aside;
    // Searches by prefix, since the rest of the name is chosen by the store. The full path must
    // also appear in the message, so that the user can find the old data.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("brawlkin.db.damaged-"))
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
    EXPECT_EQ(fs::is_regular_file(aside[0]), wasFile);
    if (wasFile) {
        // Compares inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
        EXPECT_TRUE(readFile(aside[0]) == before) << "the old file was changed";
    }

    // The fresh store keeps what was written and opens quietly from now on.
    err = stderrOf([&] {
        KeyValueStore s(file);
        EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 42);
    });
    EXPECT_EQ(err, "");
}

TEST(KeyValueStore, DamageTwiceInOneSecondKeepsBothOldFiles) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    for (int i = 0; i < 2; ++i) {
        // In the second round this overwrites the fresh store left by the first, so a second file
        // has to be moved aside, most likely within the same second. A name built from the time
        // alone would then clash and cost one of the two.
        writeFile(file, "not a store " + std::to_string(i));
        std::string err = stderrOf([&] { KeyValueStore s(file); });
        EXPECT_EQ(lineCount(err), 1) << err;
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("brawlkin.db.damaged-"))
            kept.push_back(readFile(e.path()));
    // Directory iteration has no fixed order, so the contents are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"not a store 0", "not a store 1"}));
}

TEST(KeyValueStore, AnEmptyFileAndALeftoverWalAreNotDamage) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    // SQLite treats a file of zero length as a new, empty database, so there is nothing to move
    // aside.
    writeFile(file, "");
    std::string err = stderrOf([&] {
        KeyValueStore s(file);
        EXPECT_TRUE(s.savesToDisk());
        s.setInt("k", 1);
    });
    EXPECT_EQ(err, "");
    // A WAL of garbage fails its checksums and is ignored by SQLite.
    writeFile(file.string() + "-wal", std::string(5000, '\x13'));
    // The value survives because closing had folded it into the main file, so it does not depend
    // on the WAL.
    err = stderrOf([&] {
        KeyValueStore s(file);
        EXPECT_EQ(s.getInt("k", 0), 1);
    });
    EXPECT_EQ(err, "");
}

TEST(KeyValueStore, WhenNoFileCanBeMadeValuesLiveInMemoryForTheRun) {
    TempDir dir;
    writeFile(dir.path() / "plain-file", "x");
    // A folder cannot be made under a regular file, not even by root.
    const fs::path file = dir.path() / "plain-file" / "data" / "brawlkin.db";
    std::string err = stderrOf([&] {
        KeyValueStore s(file);
        EXPECT_FALSE(s.savesToDisk());
        // With no file in use the path is empty, so callers can tell that there is no place on
        // disk to point to.
        EXPECT_TRUE(s.file().empty());
        EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 10000), 10000);
        // Writes still replace values for later reads in this run, although nothing can be saved.
        s.setInt("OWNEDMONEYKEY", 9000);
        s.setFloat("STAGEKEY", 3);
        EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 9000);
        EXPECT_EQ(s.getFloat("STAGEKEY", 0), 3.0f);
    });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("progress will not be saved"), std::string::npos) << err;
    // The message names the folder that could not be made, which is where the user has to look.
    EXPECT_NE(err.find((dir.path() / "plain-file" / "data").string()), std::string::npos) << err;
}

class ForbiddenFile : public testing::Test {
protected:
    void SetUp() override {
        // Filled before a test takes permissions away, so there is known content to be kept or
        // read.
        makeFullStore(file);
        // The child must be able to make files here.
        fs::permissions(dir.path(), fs::perms::all);
    }
    // Must stay above the file path, whose initializer asks it for the folder.
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
};

TEST_F(ForbiddenFile, AnUnreadableFileIsMovedAsideAndAFreshStoreCarriesOn) {
    // Read while the permissions still allow it.
    const std::string before = readFile(file);
    fs::permissions(file, fs::perms::none);
    // Runs as an ordinary user, because permission bits do not hold root back. The body returns
    // the number of the check that failed, or 0, and the parent judges that and the captured
    // stderr.
    ChildRun run = asOrdinaryUser([&] {
        KeyValueStore s(file);
        if (!s.savesToDisk()) return 1;
        // The old file has a value under key1, so getting the default shows that a fresh store is
        // in use.
        if (s.getString("key1", "none") != "none") return 2;
        s.setInt("OWNEDMONEYKEY", 7);
        return 0;
    });
    EXPECT_EQ(run.failedCheck, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    // The wording differs from that for damage, since the content may be perfectly good.
    EXPECT_NE(run.err.find(file.string() + " could not be read"), std::string::npos) << run.err;
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        if (!e.path().filename().string().starts_with("brawlkin.db.damaged-")) continue;
        ++aside;
        EXPECT_TRUE(readFile(e.path()) == before);
    }
    EXPECT_EQ(aside, 1);
    // Opened by the parent, so the value must have reached the file and not just the child's
    // memory.
    KeyValueStore s(file);
    EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 7);
}

TEST_F(ForbiddenFile, AReadOnlyFileIsReadAndWritesStayInMemory) {
    const std::string before = readFile(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ChildRun run = asOrdinaryUser([&] {
        KeyValueStore s(file);
        // Not saving does not mean starting empty: the old values are still served, and new ones
        // lie over them in memory.
        if (s.savesToDisk()) return 1;
        if (s.getString("key1", "none") != std::string(200, 'b')) return 2;
        s.setInt("OWNEDMONEYKEY", 7);
        if (s.getInt("OWNEDMONEYKEY", 0) != 7) return 3;
        return 0;
    });
    EXPECT_EQ(run.failedCheck, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(file.string() + " is read-only"), std::string::npos) << run.err;
    EXPECT_TRUE(readFile(file) == before);
    // Gives the owner full access again, so that the store opened next is no longer limited to
    // reading.
    fs::permissions(file, fs::perms::owner_all);
    KeyValueStore s(file);
    // The default 0 comes back, so the child's 7 did not reach the file.
    EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 0);
}

TEST_F(ForbiddenFile, AFolderThatCannotBeWrittenKeepsValuesInMemory) {
    // With the file gone the store has to create one, which the folder's permissions then forbid:
    // the others may list and enter it, but not write.
    fs::remove(file);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    ChildRun run = asOrdinaryUser([&] {
        KeyValueStore s(file);
        if (s.savesToDisk()) return 1;
        s.setInt("OWNEDMONEYKEY", 7);
        if (s.getInt("OWNEDMONEYKEY", 0) != 7) return 2;
        return 0;
    });
    EXPECT_EQ(run.failedCheck, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    // The message gives the file that could not be created and also the consequence, both in the
    // same single line.
    EXPECT_NE(run.err.find("cannot create " + file.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("progress will not be saved"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ForbiddenFile, AStoreInAFolderThatCannotBeWrittenIsReadWithOneLine) {
    {
        KeyValueStore s(file);
        // Added next to the values from SetUp; the block closes the store, so the main file is
        // complete before the folder is locked.
        s.setInt("STAGEKEY", 12);
    }
    // The file itself stays writable: only the folder (where the WAL's side
    // files go) is not.
    fs::permissions(file, fs::perms::all);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    ChildRun run = asOrdinaryUser([&] {
        KeyValueStore s(file);
        if (s.savesToDisk()) return 1;
        // The values must come from the file even though SQLite cannot create the -wal and -shm
        // files that it keeps beside it.
        if (s.getInt("STAGEKEY", 1) != 12) return 2;
        if (s.getString("key1", "none") != std::string(200, 'b')) return 3;
        s.setInt("STAGEKEY", 13);
        if (s.getInt("STAGEKEY", 1) != 13) return 4;
        return 0;
    });
    // Write access comes back before the folder is examined, because the store opened at the end
    // has to create its side files.
    fs::permissions(dir.path(), fs::perms::all);
    EXPECT_EQ(run.failedCheck, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("progress will not be saved: " + file.string() + " is read-only"),
              std::string::npos)
        << run.err;
    int files = 0;
    // Adds 1 for each regular file, so both a moved copy and a leftover side file would raise the
    // count.
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "nothing moved aside, no side files left";
    KeyValueStore s(file);
    // Still 12: the 13 that the child wrote and read back was held in its memory.
    EXPECT_EQ(s.getInt("STAGEKEY", 1), 12);
}

TEST(KeyValueStore, TheFoldersItMakesAndItsFilesAreTheOwnersAlone) {
    TempDir dir;
    // The bits nobody but the owner may have. Masking with it and comparing to none finds any one
    // of them.
    const fs::perms shared = fs::perms::group_all | fs::perms::others_all;
    // Folders made on the way are private; the one that was there is untouched.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    const fs::path file = dir.path() / "a" / "b" / "brawlkin.db";
    {
        KeyValueStore s(file);
        s.setInt("OWNEDMONEYKEY", 5);
        // Checked while the store is open, because SQLite removes the -wal and -shm files when the
        // last connection closes properly.
        EXPECT_EQ(fs::status(file).permissions() & shared, fs::perms::none);
        EXPECT_EQ(fs::status(file.string() + "-wal").permissions() & shared, fs::perms::none);
        EXPECT_EQ(fs::status(file.string() + "-shm").permissions() & shared, fs::perms::none);
    }
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.path() / "a").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path() / "a" / "b").permissions(), fs::perms::owner_all);
    // The folder that existed before keeps its access for group and others: the store narrows what
    // it made and not what it found.
    EXPECT_NE(fs::status(dir.path()).permissions() & shared, fs::perms::none);

    // A store file left readable by everyone by an older build is taken back.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // Opening alone must narrow the permissions again, without losing the value inside.
    KeyValueStore s(file);
    EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 5);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(KeyValueStore, AFailedWriteIsReportedOnceKeptForTheRunAndSavedLater) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    KeyValueStore s(file);
    // Saved before the lock is taken, to show later that reads of stored values go on working.
    s.setInt("before", 1);

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode this keeps other writers out but lets readers continue, so the store's writes
    // fail while its reads do not.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string err = stderrOf([&] {
        // This first failure is the one that gets reported, with its key. The second write fails
        // as well but adds no line.
        s.setInt("OWNEDMONEYKEY", 500);
        s.setString("LASLOGININFOMEATIONKE", "later");
        // The game sees what it wrote.
        EXPECT_EQ(s.getInt("OWNEDMONEYKEY", 0), 500);
        EXPECT_EQ(s.getString("LASLOGININFOMEATIONKE", ""), "later");
        EXPECT_EQ(s.getInt("before", 0), 1);
    });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("cannot save \"OWNEDMONEYKEY\" to " + file.string()), std::string::npos)
        << err;
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    // The next write that goes through takes the held ones with it.
    err = stderrOf([&] { s.setInt("after", 2); });
    EXPECT_EQ(err, "");
    {
        // A second store on the same file sees what has been saved, whereas s would also answer
        // from the values it holds in memory.
        KeyValueStore fresh(file);
        EXPECT_EQ(fresh.getInt("OWNEDMONEYKEY", 0), 500);
        EXPECT_EQ(fresh.getString("LASLOGININFOMEATIONKE", ""), "later");
        EXPECT_EQ(fresh.getInt("after", 0), 2);
    }

    // A new run of failures is reported again.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The successful write in between ended the first run of failures, so this one has to be told
    // afresh.
    err = stderrOf([&] { s.setInt("again", 3); });
    EXPECT_EQ(lineCount(err), 1) << err;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(KeyValueStore, ValuesNotSavedByTheEndAreNamedInOneLine) {
    TempDir dir;
    const fs::path file = dir.path() / "brawlkin.db";
    sqlite3* other = nullptr;
    std::string err = stderrOf([&] {
        KeyValueStore s(file);
        // Opened after the store, which has created the file by then. The lock is still held when
        // the lambda ends and the store is destroyed, so its last attempt to save fails too.
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        s.setInt("a", 1);
        s.setInt("b", 2);
    });
    // Closing the connection also ends its open transaction. It has to come after the capture, or
    // the store could still have saved its values.
    sqlite3_close(other);
    EXPECT_EQ(lineCount(err), 2) << err; // the failure, then the loss at close
    EXPECT_NE(err.find("2 value(s) could not be saved to " + file.string()), std::string::npos)
        << err;
}

TEST(KeyValueStore, TheSharedStoreIsChosenOnceAndStaysTheSameObject) {
    TempDir dir;
    Engine engine;
    // Takes a folder and adds the file name itself. The file exists as soon as the call returns,
    // before any write.
    KeyValueStore& a = KeyValueStore::openShared(engine, dir.path() / "data");
    EXPECT_EQ(&a, &KeyValueStore::shared(engine));
    EXPECT_EQ(a.file(), dir.path() / "data" / KeyValueStore::kFileName);
    EXPECT_TRUE(fs::exists(a.file()));
    a.setInt("CHOOSENSCENE", 2);
    EXPECT_EQ(KeyValueStore::shared(engine).getInt("CHOOSENSCENE", 1), 2);

    // Tests swap in a fresh in-memory store; references already handed out follow.
    KeyValueStore& m = KeyValueStore::useInMemory(engine);
    // The content is replaced within the same object, so code that kept a reference goes on with
    // the new store and does not dangle.
    EXPECT_EQ(&m, &a);
    EXPECT_FALSE(a.savesToDisk());
    EXPECT_EQ(a.getInt("CHOOSENSCENE", 1), 1);

    // An empty folder path means there is nowhere to save. It is answered with one line and a
    // store in memory, not with an exception.
    std::string err = stderrOf([&] { KeyValueStore::openShared(engine, ""); });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_FALSE(KeyValueStore::shared(engine).savesToDisk());
}

TEST(KeyValueStore, EachEngineHasAStoreOfItsOwnThatSaysOnceWhenNoneWasChosen) {
    TempDir dir;
    Engine chosen;
    KeyValueStore::openShared(chosen, dir.path()).setInt("STAGEKEY", 7);
    Engine other;
    KeyValueStore* first = nullptr;
    std::string err = stderrOf([&] {
        // Asking without having opened a store gives one in memory and says so. The second call
        // finds it there and stays quiet.
        first = &KeyValueStore::shared(other);
        KeyValueStore::shared(other);
    });
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(first, &KeyValueStore::shared(chosen));
    EXPECT_FALSE(first->savesToDisk());
    EXPECT_EQ(first->getInt("STAGEKEY", 1), 1);
    // The value 7 is still in the other engine's store, so neither the default store nor its
    // creation touched it.
    EXPECT_EQ(KeyValueStore::shared(chosen).getInt("STAGEKEY", 1), 7);
}

TEST(KeyValueStore, TheDefaultDataFolderFollowsTheUsersVariables) {
    // Copies the value, since later setenv calls may invalidate the pointer, and keeps an unset
    // variable apart from one set to nothing.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");

    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(KeyValueStore::defaultDataDir(), fs::path("/x/data/brawlkin"));
    // The XDG rules accept absolute paths alone, so a relative one counts as unset and the folder
    // under HOME is used.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(KeyValueStore::defaultDataDir(), fs::path("/home/p/.local/share/brawlkin"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::defaultDataDir(), fs::path("/home/p/.local/share/brawlkin"));
    unsetenv("HOME");
    // With neither variable there is no folder to suggest. The empty path is the one that
    // openShared answers with a store in memory.
    EXPECT_TRUE(KeyValueStore::defaultDataDir().empty());

    // The environment belongs to the whole process, so other tests would see the changes. The
    // checks above are EXPECTs, which do not leave the test early and skip this.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

} // namespace
} // namespace bk
