#pragma once
// The balance report as one page of charts, every panel on the same level axis so a designer
// reads down a column to see where the curve jumps: play time per level, suns spent and earned,
// coins and goods over the game, and the farm's buildings and the missions shipped per level.
#include <cstddef>
#include <vector>

#include "app/chart/drawing.h"

namespace Tillwright::Chart {

struct BalanceReport;

Drawing DrawBalanceChart(const BalanceReport& report);
// Two reports side by side (before and after a content change) on the same scales, with what
// changed between them.
Drawing DrawComparisonChart(const BalanceReport& before, const BalanceReport& after);

// Where a curve jumps: the places whose value is at least 1.5 times the one before, and by at
// least a tenth of the largest value (so small numbers that wobble are not marked).
std::vector<size_t> Jumps(const std::vector<double>& values);

}  // namespace Tillwright::Chart
