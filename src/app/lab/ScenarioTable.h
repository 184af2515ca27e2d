#pragma once
#include <string_view>
#include <vector>

#include "app/lab/Scenario.h"

namespace bk {

// Every scenario the lab knows, in the order `list` shows them.
const std::vector<Scenario>& scenarioTable();
// The scenario of that name, or null.
const Scenario* findScenario(std::string_view name);

} // namespace bk
