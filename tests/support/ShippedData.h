#pragma once
// The game's own data files, as shipped, for tests that start from them.
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace bk::test {

// A data file of assets/ parsed, e.g. shippedData("fighters.json").
inline nlohmann::json shippedData(const std::string& file) {
    std::ifstream in(std::string(BK_ASSET_DIR) + "/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

} // namespace bk::test
