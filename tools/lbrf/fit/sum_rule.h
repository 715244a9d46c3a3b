// The point-source sum rule in infinite air: the total dose of an isotropic
// point source, uncollided plus the direction integral of the line-beam
// response, against B(t) times the uncollided dose, B the G-P buildup factor
// of air from the program's tables. For the response table and, when given,
// for the fitted coefficients evaluated as the program evaluates them; from
// 0.1 to 10 MeV and 1 to 20 mean free paths (x at most 3000 m).
#pragma once

#include <string>

#include "physics/lbrf_tables.h"
#include "tools/lbrf/response_table.h"
#include "transport/physics_tables.h"

namespace talmero::lbrf {

// Goals: the table within 5% of the G-P total, the fitted files within 10%.
inline constexpr double kSumRuleTableLimit = 0.05;
inline constexpr double kSumRuleFitLimit = 0.10;

// The check as text: one line per energy and distance, a summary per energy
// and overall. `fitted` may be null (the table only).
[[nodiscard]] std::string SumRuleText(const PhysicsTables& physics, const ResponseTable& table,
                                      const LbrfTables* fitted, const std::string& tableName,
                                      const std::string& fittedName);

}  // namespace talmero::lbrf
