#pragma once
// Runs PROJ's cs2cs on a list of coordinate pairs and reads its answer back:
// the independent reference the grid conversions are checked against.

#include <string>
#include <utility>
#include <vector>

namespace chartstest {

using Pair = std::pair<double, double>;

// The pairs are written one per line as "first second"; the result holds the
// first two numbers of each output line. Fails the calling test when cs2cs is
// missing or its answer does not have one line per pair.
std::vector<Pair> runCs2cs(const std::vector<std::string>& arguments, const std::vector<Pair>& input);

// The PROJ description of an ellipsoid of the table by its defining axes.
std::string projAxes(int ellipsoidIndex);

} // namespace chartstest
