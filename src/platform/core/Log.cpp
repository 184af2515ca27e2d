/*
 * Funnels every log call through one function that writes the line to the open file, stderr and
 * the sink in turn. One mutex covers the output and the settings, so a change of sink, flag or
 * file falls between two lines, not within one.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/core/Printable.h"

namespace bk {

namespace {

enum class Level { Debug, Info, Warning };

LogSink g_sink;
bool g_quiet = false;
bool g_verbose = false;
std::FILE* g_file = nullptr;
// The process has one log; engines on several threads write whole lines to it.
std::mutex g_lock;

// The sink runs with the lock held, and the mutex is not recursive, so a sink must not log or
// change the log settings.
void write(Level level, std::string_view text) {
    const std::string line =
        level == Level::Warning ? "warning: " + std::string(text) : std::string(text);
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_file) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::fprintf(g_file, "%s %s\n", stamp, line.c_str());
        // A warning is on disk even if the process dies right after it.
        if (level == Level::Warning) std::fflush(g_file);
    }
    // Quiet wins over verbose and silences warnings too.
    if (!g_quiet && (level == Level::Warning || g_verbose))
        std::fprintf(stderr, "%s\n", line.c_str());
    if (g_sink) g_sink(line);
}

void closeFile() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

} // namespace

void logDebug(std::string_view line) {
    write(Level::Debug, line);
}

void logLine(std::string_view line) {
    write(Level::Info, line);
}

void logWarning(std::string_view line) {
    write(Level::Warning, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> hold(g_lock);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void setLogQuiet(bool quiet) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_quiet = quiet;
}

void setLogVerbose(bool verbose) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_verbose = verbose;
}

void openLogFile(const std::filesystem::path& file) {
    closeFile();
    if (file.empty()) return;
    std::error_code ec;
    // A failed rename is ignored, as when no earlier log exists.
    std::filesystem::rename(file, file.string() + ".old", ec);
    // The mode counts only when the file is created, which moving the old one away makes the usual
    // case.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::FILE* opened = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    // Saved now because later calls may overwrite errno.
    const int err = errno;
    {
        // The inner scope frees the lock before logWarning takes it again.
        std::lock_guard<std::mutex> hold(g_lock);
        g_file = opened;
    }
    if (!opened) {
        if (fd >= 0) ::close(fd);
        logWarning("log: cannot write " + Printable::escaped(file.string()) + " (" +
                   std::strerror(err) + "); the log goes to the terminal's warnings only");
    }
    // A static initialiser runs once, so reopening the log does not register closeFile again.
    static bool closeAtExit = (std::atexit(closeFile), true);
    (void)closeAtExit;
}

} // namespace bk
