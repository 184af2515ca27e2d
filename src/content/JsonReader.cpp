#include "content/JsonReader.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace bk {

void JsonReader::fail(const std::string& what) const {
    throw std::runtime_error(file_ + ": " + (path_.empty() ? "top level" : path_) + ": " + what);
}

JsonReader JsonReader::field(const std::string& key) const {
    if (!node_.is_object()) fail("expected an object");
    auto it = node_.find(key);
    if (it == node_.end()) JsonReader(node_, file_, child(key), wording_).fail("missing");
    return JsonReader(*it, file_, child(key), wording_);
}

bool JsonReader::has(const std::string& key) const {
    return node_.is_object() && node_.contains(key);
}

void JsonReader::only(std::initializer_list<const char*> known) const {
    if (!node_.is_object()) fail("expected an object");
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (ok) continue;
        std::string what = "unknown field";
        if (wording_.namesKnownFields) {
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            what += "; expected one of " + list;
        }
        JsonReader(*it, file_, child(it.key()), wording_).fail(what);
    }
}

std::size_t JsonReader::size() const {
    if (!node_.is_array()) fail(std::string("expected ") + wording_.list);
    return node_.size();
}

Vec3 JsonReader::color() const {
    if (!node_.is_string()) fail("expected a colour such as \"#d64541\"");
    std::string s = node_.get<std::string>();
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bool ok = s.size() == 7 && s[0] == '#';
    for (std::size_t i = 1; ok && i < 7; ++i) ok = hex(s[i]) >= 0;
    if (!ok) fail("expected a colour such as \"#d64541\", got \"" + s + "\"");
    Vec3 c;
    for (int i = 0; i < 3; ++i) c[i] = float(hex(s[1 + 2 * i]) * 16 + hex(s[2 + 2 * i])) / 255.0f;
    return c;
}

JsonReader JsonReader::at(std::size_t i) const {
    return JsonReader(node_.at(i), file_, path_ + "[" + std::to_string(i) + "]", wording_);
}

float JsonReader::number(float lo, float hi) const {
    if (!node_.is_number()) fail("expected a number");
    double v = node_.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream s;
        s << "expected a number from " << lo << " to " << hi << ", got " << v;
        fail(s.str());
    }
    return float(v);
}

bool JsonReader::boolean() const {
    if (!node_.is_boolean()) fail("expected true or false");
    return node_.get<bool>();
}

std::string JsonReader::text() const {
    if (!node_.is_string()) fail("expected a text");
    std::string s = node_.get<std::string>();
    if (s.empty()) fail("must not be empty");
    return s;
}

std::string JsonReader::child(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        throw std::runtime_error(file + ": not valid JSON; check commas, quotes and brackets");
    return doc;
}

std::string readDataFile(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read; " + what + " is missing");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace bk
