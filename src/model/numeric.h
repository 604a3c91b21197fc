#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Float-to-integer conversion that truncates toward zero, as everywhere in the program, but
// saturates instead of overflowing (and gives 0 for NaN), since values may come from files.
template <typename Int = int32_t> Int TruncTo(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// Integer arithmetic results clamped into int32.
inline int32_t ClampToInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
