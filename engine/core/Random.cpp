/*
 * Provides the shared generator and unbiased integer ranges, where one call may use several raw
 * draws.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

Random& Random::Global() {
    static Random r(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return r;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // With a span of 10 the limit is 4294967290: the top six raw values are redrawn, as they would
    // favour 0 to 5.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t x;
    do {
        x = NextU32();
    } while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(x % span));
}

}  // namespace engine
