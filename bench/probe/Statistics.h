#pragma once

#include <vector>

namespace numivex::bench {

double median(std::vector<double> values);
// Nearest-rank percentile, 0 < share <= 1: the smallest value that at least this share of the values reach.
double percentile(std::vector<double> values, double share);

} // namespace numivex::bench
