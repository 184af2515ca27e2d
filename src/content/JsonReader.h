#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace bk {

// How a data file words the faults whose wording differs between files.
struct JsonWording {
    // What a field that should be a list is called: "an array" or "a list".
    const char* list;
    // An unknown field's fault goes on to name the fields expected there.
    bool namesKnownFields;
};

// Walks a parsed data file keeping the path of the field in hand, so every
// fault names the file and the field. The file name and the document must
// outlive every reader made from them.
class JsonReader {
public:
    JsonReader(const nlohmann::json& node, const std::string& file, std::string path,
               const JsonWording& wording)
        : node_(node), file_(file), path_(std::move(path)), wording_(wording) {}

    [[noreturn]] void fail(const std::string& what) const;

    JsonReader field(const std::string& key) const;
    bool has(const std::string& key) const;
    // Fails on a field that is not among the known ones, so a misspelt
    // optional field is caught rather than silently left at its default.
    void only(std::initializer_list<const char*> known) const;

    std::size_t size() const;
    JsonReader at(std::size_t i) const;

    float number(float lo, float hi) const;
    bool boolean() const;
    // A text that is not empty.
    std::string text() const;
    // A colour written "#rrggbb", as a colour picker writes it; components 0…1.
    Vec3 color() const;

    const nlohmann::json& node() const { return node_; }

private:
    std::string child(const std::string& key) const;

    const nlohmann::json& node_;
    const std::string& file_;
    std::string path_;
    JsonWording wording_;
};

// Throws naming the file, line and column when the text is not JSON.
nlohmann::json parseJson(std::string_view text, const std::string& file);

// The whole of a data file; what names it in the fault when it cannot be
// read, e.g. "the level data file".
std::string readDataFile(const std::string& path, const std::string& what);

} // namespace bk
