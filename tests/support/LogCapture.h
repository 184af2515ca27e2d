#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace bk {

// Collects the log lines written while it lives, and keeps stderr quiet.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;
    LogCapture() {
        previous = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
        setLogQuiet(true);
    }
    ~LogCapture() {
        setLogSink(previous);
        setLogQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

} // namespace bk
