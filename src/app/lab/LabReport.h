#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace bk {

// The lab's output: one `key: value` line per figure (snake_case keys, SI
// units, yes/no flags), then `result: ok` or `result: FAIL <why>` last.
class LabReport {
public:
    explicit LabReport(std::FILE* out = stdout) : out_(out) {}

    void value(std::string_view key, double v, int decimals = 4);
    void count(std::string_view key, long long v);
    void flag(std::string_view key, bool v);
    void text(std::string_view key, std::string_view v);
    // Records a failure; the first one is the reason given in the result line.
    void fail(std::string_view why);
    // Checks a condition a player would notice; fails with why when it does not hold.
    bool check(bool ok, std::string_view why);

    bool failed() const { return failed_; }
    // Prints the result line; returns the process exit code (0 ok, 1 FAIL).
    int finish();

private:
    void line(std::string_view key, std::string_view v);
    std::FILE* out_;
    bool failed_ = false;
    std::string why_;
};

// A name as a key: letters and digits lower-cased, every run of other
// characters one '_' (none leading), e.g. "Rope Bridge" -> "rope_bridge".
std::string snakeCase(std::string_view name);

} // namespace bk
