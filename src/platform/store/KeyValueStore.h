#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bk {

class Engine;

// Values that last between runs: per text key one 32-bit integer, 32-bit float
// or text. A read names a default and answers it when the key is absent; every
// write is committed at once. Backed by one SQLite file in WAL mode.
//
// Nothing here throws into the game. A store file that is damaged or cannot be
// read is moved aside (`<file>.damaged-YYYYMMDD-HHMMSS`, with its -wal and -shm)
// and a fresh one is started; when not even a fresh file can be made, the store
// keeps its values in memory for this run; a file that may be read but not
// written (or lies in a folder that may not be written) is read, and what is
// written stays in memory. A WAL found damaged before its last commits (SQLite
// drops what follows the damage) is told. Each of these says so in one line
// on the log. A write that fails later is reported in one line, kept in memory
// and saved again with the next write that succeeds. The folders it makes are
// its owner's alone (0700), and so are its files (0600).
//
// A value read as another kind than it was written:
//  - numbers convert: an int read of a float answers it truncated toward zero
//    (the default when it is not finite or out of range), a float read of an
//    int answers the nearest float;
//  - text and numbers never mix: a text read of a number, or a number read of
//    a text, answers the default.
//
// Main thread only.
class KeyValueStore {
public:
    // The file the store keeps in its data folder.
    static constexpr const char* kFileName = "brawlkin.db";

    // A store that keeps its values in memory only.
    KeyValueStore();
    // Opens (creating it and its folders as needed) the store file at `file`.
    explicit KeyValueStore(const std::filesystem::path& file);
    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes what is open and opens `file` instead, as the constructor does.
    void open(const std::filesystem::path& file);
    // Closes what is open and keeps values in memory from now on.
    void openInMemory();

    // False when values only live in memory (asked for, or the file fell through).
    bool savesToDisk() const;
    // The store file in use; empty when in memory.
    const std::filesystem::path& file() const;

    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getString(std::string_view key, std::string_view def) const;
    // The number stored under `key` as it was written, for readers that check
    // it themselves: nullopt when absent, NaN when what is there is no number.
    std::optional<double> getNumber(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // The store an engine's game reads and writes, one per engine. The app
    // picks it once at start-up with openShared; until then it is an in-memory
    // store (with one line saying that nothing will be saved).
    static KeyValueStore& shared(Engine& engine);
    // Opens `<dir>/brawlkin.db` as the engine's store; an empty dir keeps it in memory.
    static KeyValueStore& openShared(Engine& engine, const std::filesystem::path& dir);
    // Makes the engine's store a fresh in-memory one (tests).
    static KeyValueStore& useInMemory(Engine& engine);
    // $XDG_DATA_HOME/brawlkin, else ~/.local/share/brawlkin; empty when neither
    // variable is set.
    static std::filesystem::path defaultDataDir();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace bk
