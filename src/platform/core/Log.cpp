#include "platform/core/Log.h"

#include <cstdio>

namespace bk {

namespace {
LogSink g_sink;
bool g_quiet = false;
} // namespace

void logLine(std::string_view line) {
    if (!g_quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (g_sink) g_sink(line);
}

void logWarning(std::string_view line) {
    logLine(std::string("warning: ") + std::string(line));
}

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void setLogQuiet(bool quiet) {
    g_quiet = quiet;
}

} // namespace bk
