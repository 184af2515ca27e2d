#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bk {

// The engine's log: one line per message on stderr. Tests may add a sink to
// read what was written.
void logLine(std::string_view line);
void logWarning(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Installs a sink that also receives every line; returns the previous one.
LogSink setLogSink(LogSink sink);
// Silences stderr (the sink still receives lines).
void setLogQuiet(bool quiet);

} // namespace bk
