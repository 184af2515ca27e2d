/*
 * Writes the lab's figures to one stream, every kind of value going through line(), and keeps the
 * first failure until finish() turns it into the result line and exit code.
 */
#include "app/lab/LabReport.h"

#include <cctype>
#include <cmath>

namespace bk {

void LabReport::line(std::string_view key, std::string_view v) {
    // A string_view need not end in a NUL, so the lengths are passed along.
    std::fprintf(out_, "%.*s: %.*s\n", int(key.size()), key.data(), int(v.size()), v.data());
    // Flushed at once, so a run that dies early still leaves its figures.
    std::fflush(out_);
}

// At 4 decimals the limit is 0.00005: -0.00003 would print as -0.0000, so it becomes 0 first.
void LabReport::value(std::string_view key, double v, int decimals) {
    char buf[64];
    // Print -0 as 0 so the same run gives the same text.
    if (v == 0 || std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    line(key, buf);
}

void LabReport::count(std::string_view key, long long v) {
    line(key, std::to_string(v));
}

void LabReport::flag(std::string_view key, bool v) {
    line(key, v ? "yes" : "no");
}

void LabReport::text(std::string_view key, std::string_view v) {
    line(key, v);
}

void LabReport::fail(std::string_view why) {
    if (!failed_) why_ = std::string(why);
    failed_ = true;
}

bool LabReport::check(bool ok, std::string_view why) {
    if (!ok) fail(why);
    return ok;
}

int LabReport::finish() {
    line("result", failed_ ? "FAIL " + why_ : "ok");
    return failed_ ? 1 : 0;
}

std::string snakeCase(std::string_view name) {
    std::string s;
    for (char ch : name) {
        // A negative char is undefined for isalnum, hence the cast.
        if (std::isalnum(static_cast<unsigned char>(ch)))
            s += char(std::tolower(static_cast<unsigned char>(ch)));
        else if (!s.empty() && s.back() != '_')
            s += '_';
    }
    return s;
}

} // namespace bk
