#include "app/lab/ScenarioTable.h"

#include "app/lab/scenarios/PropsScenario.h"

namespace bk {

// The one table of scenarios. A new scenario is a function in
// src/app/lab/scenarios/ and one line here.
const std::vector<Scenario>& scenarioTable() {
    static const std::vector<Scenario> table = {
        {"props",
         "props dropped on the test arena come to rest; resting heights and the largest "
         "penetration",
         10.0, &runPropsScenario},
    };
    return table;
}

const Scenario* findScenario(std::string_view name) {
    for (const Scenario& s : scenarioTable())
        if (name == s.name) return &s;
    return nullptr;
}

} // namespace bk
