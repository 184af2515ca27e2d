#pragma once
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace bk {

// The whole number the text spells, all of it; nullopt when it is not one or
// does not fit T.
template <class T> std::optional<T> wholeNumber(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The number the text spells as std::stod reads it, all of the text used;
// nullopt when it is not one.
inline std::optional<double> decimalNumber(const std::string& text) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != text.size()) return std::nullopt;
    return v;
}

// "x,y": two finite numbers as std::stof reads them, split at the first
// comma, each part used whole; nullopt when the text is not such a pair.
inline std::optional<Vec2> numberPair(const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    try {
        std::size_t a = 0, b = 0;
        float x = std::stof(text.substr(0, comma), &a);
        float y = std::stof(text.substr(comma + 1), &b);
        if (a != comma || b != text.size() - comma - 1) return std::nullopt;
        if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        return Vec2(x, y);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace bk
