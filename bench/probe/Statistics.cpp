/*
 * Order statistics over a sorted copy of the values; both functions throw on empty input.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace numivex::bench {

double median(std::vector<double> values) {
    if (values.empty())
        throw std::invalid_argument("median of nothing");
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the middle two: 3, 1, 2, 4 gives 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        throw std::invalid_argument("percentile of nothing");
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    // Share 0.5 of 5 values gives rank 3, the third smallest; rank 0 clamps to the smallest.
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace numivex::bench
