// Kept whole: connection, file checks and recovery are one chain, used by nothing but this store.
#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <endian.h>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that a database of some other program left at our
// path is recognised as not being a store.
constexpr int kApplicationId = 0x426b4b56;
constexpr int kSchemaVersion = 1;

// STRICT with an ANY column keeps every value exactly as bound: no affinity
// turns a whole float into an integer or a numeric text into a number.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// A NaN float is kept as NULL: SQLite has no NaN REAL.
using Value = std::variant<std::int64_t, double, std::string>;

std::string printable(std::string_view text) {
    return Printable::escaped(text);
}

std::string shown(const fs::path& p) {
    return printable(p.string());
}

std::string quotedKey(std::string_view key) {
    return Printable::quoted(key);
}

int toInt(const Value& v, int def) {
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
            return def;
        return static_cast<int>(*i);
    }
    if (auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) return def;
        double t = std::trunc(*d);
        if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return def;
        return static_cast<int>(t);
    }
    return def;
}

float toFloat(const Value& v, float def) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<float>(*i);
    if (auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    return def;
}

std::string toString(const Value& v, std::string_view def) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::string(def);
}

// SQLITE_STATIC is enough: every statement is reset before the bound text goes away.
int bindText(sqlite3_stmt* st, int index, std::string_view text) {
    // A null pointer would bind NULL, not the empty text.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(st, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

int bindValue(sqlite3_stmt* st, int index, const Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return sqlite3_bind_int64(st, index, *i);
    if (auto* d = std::get_if<double>(&v)) {
        if (std::isnan(*d)) return sqlite3_bind_null(st, index);
        return sqlite3_bind_double(st, index, *d);
    }
    return bindText(st, index, std::get<std::string>(v));
}

// Unreadable and Damaged files are both moved aside; Unavailable means the
// folder is the trouble, and nothing is moved.
enum class Opened { Ok, ReadOnly, Damaged, Unreadable, Unavailable };

Opened classify(int rc, bool fileExisted) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Opened::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return fileExisted ? Opened::Unreadable : Opened::Unavailable;
    default:
        return Opened::Unavailable;
    }
}

// `file` as a "file:" URI: anything but letters, digits and "/-._~" escaped.
std::string uriOf(const fs::path& file) {
    std::string out = "file:";
    std::error_code ec;
    for (unsigned char c : fs::absolute(file, ec).string()) {
        if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// One open database with its two statements.
class Connection {
public:
    // What open and prepare answer for a good store that may not be written.
    static constexpr int kReadOnly = -1;

    ~Connection() {
        sqlite3_finalize(m_get);
        sqlite3_finalize(m_put);
        // The last connection to close checkpoints the WAL into the main file.
        sqlite3_close_v2(m_db);
    }

    // Opens and checks the store file; on failure `why` says what was wrong.
    enum class Mode { ReadWrite, ReadOnly, Immutable };

    // ReadOnly only reads, for a file we may not write; Immutable also makes
    // no side files, for a folder we may not write (SQLite needs a -shm to
    // read a WAL file otherwise).
    static std::pair<Opened, std::unique_ptr<Connection>>
    open(const fs::path& file, std::string& why, Mode mode = Mode::ReadWrite) {
        std::error_code ec;
        const bool existed = fs::exists(file, ec);
        auto c = std::unique_ptr<Connection>(new Connection);
        int rc = mode == Mode::ReadWrite
                     ? sqlite3_open_v2(file.c_str(), &c->m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                 : mode == Mode::ReadOnly
                     ? sqlite3_open_v2(file.c_str(), &c->m_db, SQLITE_OPEN_READONLY, nullptr)
                     : sqlite3_open_v2((uriOf(file) + "?immutable=1").c_str(), &c->m_db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK)
            rc = c->prepare(why);
        else
            why = c->m_db ? sqlite3_errmsg(c->m_db) : sqlite3_errstr(rc);
        if (rc == SQLITE_OK) return {Opened::Ok, std::move(c)};
        if (rc == kReadOnly) return {Opened::ReadOnly, std::move(c)};
        // Our own check failed (rc == SQLITE_CORRUPT with `why` set) or SQLite did.
        return {classify(rc, existed), nullptr};
    }

    // The stored value, nullopt when absent; an error is returned in `rc`.
    std::optional<Value> get(std::string_view key, int& rc) {
        std::optional<Value> out;
        rc = SQLITE_OK;
        if (!m_get) return out; // a read-only file that holds no table yet
        rc = bindText(m_get, 1, key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(m_get);
            if (rc == SQLITE_ROW) {
                switch (sqlite3_column_type(m_get, 0)) {
                case SQLITE_INTEGER:
                    out = Value(static_cast<std::int64_t>(sqlite3_column_int64(m_get, 0)));
                    break;
                case SQLITE_FLOAT:
                    out = Value(sqlite3_column_double(m_get, 0));
                    break;
                case SQLITE_NULL:
                    out = Value(std::numeric_limits<double>::quiet_NaN());
                    break;
                case SQLITE_TEXT: {
                    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 0));
                    int n = sqlite3_column_bytes(m_get, 0);
                    out = Value(std::string(p ? p : "", static_cast<std::size_t>(n)));
                    break;
                }
                default:
                    break; // a blob is nothing we wrote: read as absent
                }
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK) m_error = sqlite3_errmsg(m_db);
        sqlite3_reset(m_get);
        sqlite3_clear_bindings(m_get);
        return out;
    }

    // Autocommit: the statement is its own transaction, committed when it returns.
    int put(std::string_view key, const Value& v) {
        int rc = bindText(m_put, 1, key);
        if (rc == SQLITE_OK) rc = bindValue(m_put, 2, v);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(m_put);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) m_error = sqlite3_errmsg(m_db);
        sqlite3_reset(m_put);
        sqlite3_clear_bindings(m_put);
        return rc;
    }

    // What the last failed get or put ran into.
    const std::string& error() const { return m_error; }

private:
    Connection() = default;

    // Runs `sql` and keeps the first column of its first row in `first`.
    int query(const char* sql, std::string* first = nullptr) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW && first) {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                *first = p ? p : "";
            }
            while (rc == SQLITE_ROW) rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        return rc;
    }

    int queryInt(const char* sql, int& out) {
        std::string text;
        int rc = query(sql, &text);
        out = std::atoi(text.c_str());
        return rc;
    }

    int fail(std::string& why, int rc) {
        why = sqlite3_errmsg(m_db);
        return rc;
    }

    int damaged(std::string& why, std::string what) {
        why = std::move(what);
        return SQLITE_CORRUPT;
    }

    int prepare(std::string& why) {
        sqlite3_extended_result_codes(m_db, 1);
        // Another running copy of the game may hold the write lock for a moment.
        sqlite3_busy_timeout(m_db, 250);
        // Only read until the file is known to be ours: a database of some
        // other program is moved aside as it was, not switched to WAL first.
        // The first read checks the header, so a file that is no database fails
        // here; reading every page finds a truncated or scribbled file now
        // rather than mid-match.
        std::string check;
        if (int rc = query("PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(why, rc);
        if (check != "ok") return damaged(why, "integrity check: " + printable(check));

        int appId = 0, version = 0, objects = 0;
        if (int rc = queryInt("PRAGMA application_id", appId); rc != SQLITE_OK)
            return fail(why, rc);
        if (int rc = queryInt("PRAGMA user_version", version); rc != SQLITE_OK)
            return fail(why, rc);
        if (int rc = queryInt("SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK)
            return fail(why, rc);
        const bool empty = appId == 0 && objects == 0;
        if (!empty) {
            if (appId != kApplicationId)
                return damaged(why, "it is a database of some other program");
            if (version != kSchemaVersion)
                return damaged(why, "unknown store version " + std::to_string(version));
            if (!hasOurTable()) return damaged(why, "its table has the wrong shape");
        }

        // A file we may not write is still read, so the player sees their progress.
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            if (!empty) {
                if (int rc = prepareGet(); rc != SQLITE_OK) return fail(why, rc);
            }
            return kReadOnly;
        }

        std::string mode;
        if (int rc = query("PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return fail(why, rc);
        if (mode != "wal") {
            why = "cannot switch it to WAL journaling (it answered \"" + printable(mode) + "\")";
            return SQLITE_ERROR;
        }
        // NORMAL in WAL mode writes each commit to the WAL file before the write
        // returns, so the kernel holds it and a killed process (even SIGKILL)
        // loses nothing; only a power cut or an OS crash can lose the last
        // commits, and even then the file stays consistent. FULL would add an
        // fsync per write, which a volume slider writing every frame would feel.
        if (int rc = query("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return fail(why, rc);
        if (empty) {
            if (int rc = create(why); rc != SQLITE_OK) return rc;
        }

        if (int rc = prepareGet(); rc != SQLITE_OK) return fail(why, rc);
        if (int rc =
                sqlite3_prepare_v3(m_db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1,
                                   SQLITE_PREPARE_PERSISTENT, &m_put, nullptr);
            rc != SQLITE_OK)
            return fail(why, rc);
        return SQLITE_OK;
    }

    int prepareGet() {
        return sqlite3_prepare_v3(m_db, "SELECT value FROM kv WHERE key = ?1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &m_get, nullptr);
    }

    int create(std::string& why) {
        // IMMEDIATE: two copies of the game starting together create the table once.
        int rc = query("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = query(kCreateTable);
        if (rc == SQLITE_OK)
            rc = query(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        if (rc == SQLITE_OK)
            rc = query(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        if (rc == SQLITE_OK) rc = query("COMMIT");
        if (rc == SQLITE_OK) return rc;
        why = sqlite3_errmsg(m_db);
        query("ROLLBACK");
        return rc;
    }

    bool hasOurTable() {
        // Exactly: key TEXT primary key, value ANY; strict; nothing else.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT name, type, pk FROM pragma_table_info('kv') ORDER BY cid",
                               -1, &st, nullptr) != SQLITE_OK)
            return false;
        std::string shape;
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            shape += std::string(name ? name : "") + " " + (type ? type : "") + " " +
                     std::to_string(sqlite3_column_int(st, 2)) + ";";
        }
        sqlite3_finalize(st);
        if (shape != "key TEXT 1;value ANY 0;") return false;
        std::string strict;
        return query("SELECT strict FROM pragma_table_list('kv')", &strict) == SQLITE_OK &&
               strict == "1";
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_put = nullptr;
    std::string m_error;
};

std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool renameIfThere(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    fs::rename(from, to, ec);
    if (ec) why = ec.message();
    return !ec;
}

// Moves `file` and its -wal and -shm aside under one free name; answers that name.
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    std::string base = file.string() + ".damaged-" + localStamp();
    std::string name = base;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec)) &&
            !fs::exists(fs::symlink_status(name + "-wal", ec)) &&
            !fs::exists(fs::symlink_status(name + "-shm", ec)))
            break;
        name = base + "-" + std::to_string(n);
    }
    if (!renameIfThere(file, name, why)) return std::nullopt;
    for (const char* side : {"-wal", "-shm"}) {
        fs::path from = file.string() + side;
        if (renameIfThere(from, name + side, why)) continue;
        // A stale WAL left beside a fresh file would be replayed into it.
        std::error_code ec;
        fs::remove_all(from, ec);
        if (ec) return std::nullopt;
    }
    return fs::path(name);
}

// Creates the folders missing on the way to `dir`, each readable by its owner
// only: progress is nobody else's business. Folders already there are left as
// they are (a --data-dir of /tmp must stay /tmp).
void makePrivateFolders(const fs::path& dir, std::error_code& ec) {
    if (fs::exists(dir, ec) || ec) return;
    if (dir.has_parent_path() && dir.parent_path() != dir)
        makePrivateFolders(dir.parent_path(), ec);
    if (ec) return;
    if (fs::create_directory(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
}

// Whether a WAL with anything in it lies beside the store file.
bool hasWal(const fs::path& file) {
    std::error_code ec;
    const fs::path wal = file.string() + "-wal";
    // One that cannot even be looked at counts as there: nothing is ignored unseen.
    if (!fs::exists(wal, ec)) return bool(ec);
    const auto size = fs::file_size(wal, ec);
    return ec || size != 0;
}

// How many transactions the WAL beside `file` holds past a frame that fails
// its check. SQLite replays a WAL only up to the first bad frame and drops
// the rest without a word; a torn last write (a killed process) has no
// complete commit after it, so only real damage counts. Frames of an older
// generation of the WAL carry other salts and are not ours to count.
int commitsPastDamage(const fs::path& file) {
    std::ifstream in(file.string() + "-wal", std::ios::binary);
    unsigned char head[32];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return 0;
    auto be32 = [](const unsigned char* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               std::uint32_t(p[3]);
    };
    const std::uint32_t magic = be32(head);
    if (magic != 0x377f0682 && magic != 0x377f0683) return 0; // no WAL at all
    const bool bigEndian = magic & 1;
    const std::uint32_t pageSize = be32(head + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return 0;
    // The running checksum over 8-byte pairs of words in the WAL's byte order.
    std::uint32_t s0 = 0, s1 = 0;
    auto sum = [&](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::uint32_t a, b;
            if (bigEndian) {
                a = be32(p + i);
                b = be32(p + i + 4);
            } else {
                std::memcpy(&a, p + i, 4);
                std::memcpy(&b, p + i + 4, 4);
                a = le32toh(a);
                b = le32toh(b);
            }
            s0 += a + s1;
            s1 += b + s0;
        }
    };
    sum(head, 24);
    bool broken = s0 != be32(head + 24) || s1 != be32(head + 28);
    std::vector<unsigned char> frame(24 + pageSize);
    int lost = 0;
    while (in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()))) {
        const bool ours =
            std::memcmp(frame.data() + 8, head + 16, 8) == 0; // this generation's salts
        const bool commit = be32(frame.data() + 4) != 0;
        if (!broken) {
            sum(frame.data(), 8);
            sum(frame.data() + 24, pageSize);
            broken = !ours || s0 != be32(frame.data() + 16) || s1 != be32(frame.data() + 20);
            continue; // the first bad frame is at most the end of a write cut short
        }
        if (ours && commit) ++lost;
    }
    return lost;
}

// Makes a missing store file empty (SQLite reads that as a new database) with
// the owner's bits only, so it is never readable by others even for a moment.
void createPrivate(const fs::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// The store file and its side files for their owner alone; SQLite gives the
// -wal and -shm the main file's mode. Bits are only taken away, so a file
// made read-only stays read-only.
void keepPrivate(const fs::path& file) {
    std::error_code ec;
    auto perms = fs::status(file, ec).permissions();
    if (ec || (perms & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none) return;
    fs::permissions(file, perms & fs::perms::owner_all, ec);
    for (const char* side : {"-wal", "-shm"})
        fs::permissions(file.string() + side, perms & fs::perms::owner_all, ec);
}

} // namespace

struct KeyValueStore::Impl {
    std::unique_ptr<Connection> db;
    // The file is only read; writes stay in `memory`.
    bool readOnly = false;
    fs::path file;
    // Values that live only in this run: everything when in memory, otherwise
    // the writes that failed, saved again with the next write that succeeds.
    std::map<std::string, Value, std::less<>> memory;
    // One line per run of failures, not one per frame of a dragged slider.
    bool failureReported = false;

    ~Impl() { close(); }

    void close() {
        if (db && !readOnly && !memory.empty()) {
            saveHeld();
            if (!memory.empty())
                logWarning("store: " + std::to_string(memory.size()) +
                           " value(s) could not be saved to " + shown(file) + " and are lost");
        }
        db.reset();
        readOnly = false;
        file.clear();
        memory.clear();
        failureReported = false;
    }

    void toMemory(const std::string& line) {
        db.reset();
        file.clear();
        logWarning(line);
    }

    void open(const fs::path& path) {
        close();
        std::error_code ec;
        fs::path dir = path.parent_path();
        if (!dir.empty()) makePrivateFolders(dir, ec);
        if (ec) {
            toMemory("store: cannot create the data folder " + shown(dir) + " (" + ec.message() +
                     "); progress will not be saved this run");
            return;
        }

        std::string why;
        Opened result;
        const bool existed = fs::exists(path, ec);
        // Looked at before SQLite replays (and then overwrites) the WAL.
        const int lost = existed && hasWal(path) ? commitsPastDamage(path) : 0;
        auto st = fs::status(path, ec);
        if (fs::exists(st) && !fs::is_regular_file(st)) {
            result = Opened::Damaged;
            why =
                fs::is_directory(st) ? "a folder stands in its place" : "it is not a regular file";
        } else {
            if (!existed) createPrivate(path);
            auto [r, conn] = Connection::open(path, why);
            result = r;
            db = std::move(conn);
            // A file in a folder we may not write (no room for the WAL's side
            // files) may still read: the player sees their progress.
            if ((r == Opened::Unreadable || r == Opened::Unavailable) && existed) {
                std::string readWhy;
                auto [ro, roConn] = Connection::open(path, readWhy, Connection::Mode::ReadOnly);
                // Immutable ignores a WAL: only when there is none to lose.
                if (ro != Opened::ReadOnly && !hasWal(path))
                    std::tie(ro, roConn) =
                        Connection::open(path, readWhy, Connection::Mode::Immutable);
                if (ro == Opened::ReadOnly) {
                    result = ro;
                    db = std::move(roConn);
                }
            }
        }
        file = path;
        if (lost > 0 && (result == Opened::Ok || result == Opened::ReadOnly))
            logWarning("store: the write-ahead log beside " + shown(path) + " was damaged; " +
                       std::to_string(lost) + " saved change(s) after the damage are lost");
        if (result == Opened::Ok) {
            keepPrivate(path);
            return;
        }
        if (result == Opened::ReadOnly) {
            readOnly = true;
            logWarning("store: progress will not be saved: " + shown(path) + " is read-only" +
                       (why.empty() ? "" : " (" + printable(why) + ")") +
                       "; the progress in it is read");
            return;
        }
        if (result == Opened::Unavailable) {
            toMemory(std::string("store: cannot ") + (existed ? "open " : "create ") + shown(path) +
                     " (" + printable(why) + "); progress will not be saved this run");
            return;
        }

        const char* state = result == Opened::Unreadable ? " cannot be read (" : " is damaged (";
        const char* was = result == Opened::Unreadable ? " could not be read (" : " was damaged (";
        std::string moveWhy;
        auto aside = moveAside(path, moveWhy);
        if (!aside) {
            toMemory("store: " + shown(path) + state + printable(why) +
                     ") and cannot be moved aside (" + printable(moveWhy) +
                     "); progress will not be saved this run");
            return;
        }
        std::string freshWhy;
        createPrivate(path);
        auto [r, conn] = Connection::open(path, freshWhy);
        if (r != Opened::Ok) {
            toMemory("store: " + shown(path) + was + printable(why) + ") and was moved aside to " +
                     shown(*aside) + ", but a fresh store cannot be made (" + printable(freshWhy) +
                     "); progress will not be saved this run");
            return;
        }
        db = std::move(conn);
        logWarning("store: " + shown(path) + was + printable(why) + "); moved it aside to " +
                   shown(*aside) + " and started a fresh store");
    }

    template <typename T, typename Convert> T get(std::string_view key, T def, Convert convert) {
        if (auto it = memory.find(key); it != memory.end()) return convert(it->second, def);
        if (!db) return def;
        int rc = SQLITE_OK;
        auto v = db->get(key, rc);
        if (rc != SQLITE_OK) {
            report("store: cannot read " + quotedKey(key) + " from " + shown(file) + " (" +
                   printable(db->error()) + "); answering its default");
            return def;
        }
        return v ? convert(*v, def) : def;
    }

    void set(std::string_view key, Value v) {
        if (!db || readOnly) {
            memory.insert_or_assign(std::string(key), std::move(v));
            return;
        }
        if (int rc = db->put(key, v); rc != SQLITE_OK) {
            report("store: cannot save " + quotedKey(key) + " to " + shown(file) + " (" +
                   printable(db->error()) + "); keeping it in memory until a later write succeeds");
            memory.insert_or_assign(std::string(key), std::move(v));
            return;
        }
        failureReported = false;
        if (auto it = memory.find(key); it != memory.end()) memory.erase(it);
        saveHeld();
    }

    void saveHeld() {
        for (auto it = memory.begin(); it != memory.end();) {
            if (db->put(it->first, it->second) != SQLITE_OK) return;
            it = memory.erase(it);
        }
    }

    void report(const std::string& line) {
        if (failureReported) return;
        failureReported = true;
        logWarning(line);
    }
};

KeyValueStore::KeyValueStore() : m_impl(std::make_unique<Impl>()) {}

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : KeyValueStore() {
    m_impl->open(file);
}

KeyValueStore::~KeyValueStore() = default;
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;

void KeyValueStore::open(const std::filesystem::path& file) {
    m_impl->open(file);
}

void KeyValueStore::openInMemory() {
    m_impl->close();
}

bool KeyValueStore::savesToDisk() const {
    return m_impl->db && !m_impl->readOnly;
}

const std::filesystem::path& KeyValueStore::file() const {
    static const fs::path none;
    return m_impl->db ? m_impl->file : none;
}

int KeyValueStore::getInt(std::string_view key, int def) const {
    return m_impl->get(key, def, toInt);
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
    return m_impl->get(key, def, toFloat);
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) const {
    return m_impl->get(key, std::string(def),
                       [](const Value& v, const std::string& d) { return toString(v, d); });
}

std::optional<double> KeyValueStore::getNumber(std::string_view key) const {
    return m_impl->get(key, std::optional<double>(), [](const Value& v, std::optional<double>) {
        if (auto* i = std::get_if<std::int64_t>(&v)) return std::optional<double>(double(*i));
        if (auto* d = std::get_if<double>(&v)) return std::optional<double>(*d);
        return std::optional<double>(std::numeric_limits<double>::quiet_NaN());
    });
}

void KeyValueStore::setInt(std::string_view key, int value) {
    m_impl->set(key, Value(static_cast<std::int64_t>(value)));
}

void KeyValueStore::setFloat(std::string_view key, float value) {
    // float -> double is exact, and so is the way back: the bits round-trip.
    m_impl->set(key, Value(static_cast<double>(value)));
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    m_impl->set(key, Value(std::string(value)));
}

namespace {

struct SharedStore {
    KeyValueStore store;
    bool chosen = false;
};

} // namespace

KeyValueStore& KeyValueStore::shared(Engine& engine) {
    SharedStore& s = engine.state<SharedStore>();
    if (!s.chosen) {
        s.chosen = true;
        logWarning(
            "store: no data folder was chosen at start-up; progress will not be saved this run");
    }
    return s.store;
}

KeyValueStore& KeyValueStore::openShared(Engine& engine, const std::filesystem::path& dir) {
    SharedStore& s = engine.state<SharedStore>();
    s.chosen = true;
    if (dir.empty()) {
        s.store.openInMemory();
        logWarning(
            "store: no data folder given (pass --data-dir DIR or set HOME); progress will not "
            "be saved this run");
    } else {
        s.store.open(dir / kFileName);
    }
    return s.store;
}

KeyValueStore& KeyValueStore::useInMemory(Engine& engine) {
    SharedStore& s = engine.state<SharedStore>();
    s.chosen = true;
    s.store.openInMemory();
    return s.store;
}

std::filesystem::path KeyValueStore::defaultDataDir() {
    // Relative values of these variables are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "brawlkin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "brawlkin";
    return {};
}

} // namespace bk
