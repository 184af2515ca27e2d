/*
 * Reads a data file into text, parses it into JSON and hands out its values checked. A JsonReader
 * pairs one node with the file's name and the path that led to it; field() and at() return readers
 * one step deeper with the path extended, so a complaint from any depth can say where it arose.
 * The value getters check the node's type before they convert it. Failed checks end in
 * std::runtime_error, with text taken from the file escaped or quoted.
 */
#include "content/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Printable.h"

namespace bk {

// Does not return: the code after a failed check relies on the throw. An empty path means the
// reader stands on the document's root.
void JsonReader::fail(const std::string& what) const {
    throw std::runtime_error(Printable::escaped(file_) + ": " +
                             (path_.empty() ? "top level" : path_) + ": " + what);
}

JsonReader JsonReader::field(const std::string& key) const {
    if (!node_.is_object()) fail("expected an object");
    auto it = node_.find(key);
    // The reader made here keeps the parent's node but takes the child's path, so the message
    // names the absent field and not the object around it.
    if (it == node_.end()) JsonReader(node_, file_, child(key), wording_).fail("missing");
    return JsonReader(*it, file_, child(key), wording_);
}

// A node that is not an object gives false instead of failing, and a field set to null counts as
// present.
bool JsonReader::has(const std::string& key) const {
    return node_.is_object() && node_.contains(key);
}

// Stops at the first field outside the known list, which catches a misspelt optional field that
// would otherwise go unnoticed.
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
    // The length test comes first and ok guards the loop, so a short string is never indexed past
    // its end.
    for (std::size_t i = 1; ok && i < 7; ++i) ok = hex(s[i]) >= 0;
    if (!ok) fail("expected a colour such as \"#d64541\", got " + Printable::quoted(s));
    Vec3 c;
    // Two hex digits make one channel from 0 to 1: "d6" is 13 * 16 + 6 = 214, and 214 / 255 is
    // about 0.84.
    for (int i = 0; i < 3; ++i) c[i] = float(hex(s[1 + 2 * i]) * 16 + hex(s[2 + 2 * i])) / 255.0f;
    return c;
}

// Extends the path with the index, as in "list[2]". Keep i below size(): past the end the JSON
// library throws its own exception, without the path.
JsonReader JsonReader::at(std::size_t i) const {
    return JsonReader(node_.at(i), file_, path_ + "[" + std::to_string(i) + "]", wording_);
}

float JsonReader::number(float lo, float hi) const {
    if (!node_.is_number()) fail("expected a number");
    double v = node_.get<double>();
    // Both bounds are allowed. The test is made on the double, before narrowing to float could
    // round a value onto a bound.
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
    // A key is the file's own text: one that would not read plainly in a
    // message (long, odd characters) is quoted.
    bool plain = !key.empty() && key.size() <= Printable::kQuoteLimit;
    // The unsigned char matters: isalnum is undefined for negative values, which bytes above 127
    // can be. A dot makes a key quoted, so it cannot pass for the path's separator.
    for (unsigned char c : key) plain = plain && (std::isalnum(c) || c == '_' || c == '-');
    const std::string shown = plain ? key : Printable::quoted(key);
    return path_.empty() ? shown : path_ + "." + shown;
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts the bytes it read, the offending one last.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const std::string_view before = text.substr(0, at);
        const std::size_t line = 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
        // What the parser says, less its prefix and the text it last read
        // (which may be a whole 10 MB string).
        std::string why = e.what();
        if (auto dash = why.find(" - "); dash != std::string::npos) why.erase(0, dash + 3);
        if (auto last = why.find("; last read:"); last != std::string::npos) why.erase(last);
        throw std::runtime_error(Printable::escaped(file) + ":" + std::to_string(line) + ":" +
                                 std::to_string(column) +
                                 ": not valid JSON: " + Printable::escaped(why));
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, the one fault the parser tells
        // with no position: it names the number, which is shown clipped.
        std::string why = e.what();
        // "[...] number overflow parsing '1e999'" loses its bracketed prefix here; the quoted part
        // is then split off as 1e999, so that it can be clipped separately.
        if (auto end = why.find("] "); end != std::string::npos) why.erase(0, end + 2);
        std::string number;
        if (auto open = why.find('\''); open != std::string::npos) {
            number = why.substr(open + 1);
            if (!number.empty() && number.back() == '\'') number.pop_back();
            why.erase(open);
        }
        throw std::runtime_error(Printable::escaped(file) + ": not valid JSON: " +
                                 Printable::escaped(why) + Printable::quoted(number));
    }
}

std::string readDataFile(const std::string& path, const std::string& what) {
    namespace fs = std::filesystem;
    const std::string shown = Printable::escaped(path);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // With an error code, status() reports failure without throwing; a path whose status cannot be
    // had is treated as missing.
    if (!fs::exists(st))
        throw std::runtime_error(shown + ": cannot be read; " + what + " is missing");
    if (fs::is_directory(st))
        throw std::runtime_error(shown + ": is a folder; " + what + " must be a file");
    if (!fs::is_regular_file(st))
        throw std::runtime_error(shown + ": is not a plain file; " + what + " must be one");
    // Binary mode keeps the bytes as they are on disk, so the positions parseJson reports match
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(shown + ": cannot be read (" + std::strerror(errno) + "); " +
                                 what + " must be readable");
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        throw std::runtime_error(shown + ": cannot be read to its end (" + std::strerror(errno) +
                                 ")");
    return s.str();
}

} // namespace bk
