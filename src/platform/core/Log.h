#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace bk {

// The engine's log. Every line starts with its source ("store: ", "audio: ",
// "health: " …). All of them go to the log file once one is open (the data
// folder's brawlkin.log); the terminal (stderr) gets warnings only, or every
// line when verbose. Tests may add a sink that receives every line.
void logDebug(std::string_view line);
// A line worth keeping but not worth interrupting anyone for.
void logLine(std::string_view line);
// What a person must see: written "warning: <line>".
void logWarning(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Installs a sink that also receives every line; returns the previous one.
LogSink setLogSink(LogSink sink);
// Silences stderr (the sink and the file still receive lines).
void setLogQuiet(bool quiet);
// Every line reaches stderr, not only warnings.
void setLogVerbose(bool verbose);
// Writes the log to `file` from now on (the last run's is kept beside it as
// `<file>.old`), readable by its owner only; says so in one warning when it
// cannot. An empty path closes it.
void openLogFile(const std::filesystem::path& file);

} // namespace bk
