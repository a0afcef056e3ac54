// Floats written as text or JSON: the shortest decimal that reads back as the same float.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(FloatText, TheShortestDecimalThatReadsBackAsTheFloat) {
    struct Case {
        float value;
        const char* text;
        const char* json;  // as a JSON writer prints ShortestDouble
    };
    // The columns differ where JSON does: a whole double keeps its ".0", and infinity and NaN,
    // which JSON has no numbers for, become null. The smallest subnormal is about 1.4e-45, yet
    // "1e-45" is enough, as no other float lies nearer.
    const Case cases[] = {
        {0.3f, "0.3", "0.3"},
        {0.1f, "0.1", "0.1"},
        {2.5f, "2.5", "2.5"},
        {1.0f, "1", "1.0"},
        {-7.0f, "-7", "-7.0"},
        {1e20f, "1e+20", "1e+20"},
        {16777216.0f, "16777216", "16777216.0"},
        {std::numeric_limits<float>::min(), "1.1754944e-38", "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45", "1e-45"},
        {-0.0f, "-0", "-0.0"},
        {std::numeric_limits<float>::infinity(), "inf", "null"},
        {std::numeric_limits<float>::quiet_NaN(), "nan", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
        EXPECT_EQ(nlohmann::json(ShortestDouble(c.value)).dump(), c.json) << c.text;
        EXPECT_EQ(nlohmann::ordered_json(ShortestDouble(c.value)).dump(), c.json) << c.text;
    }
}

TEST(FloatText, EveryFiniteFloatReadsBackExactly) {
    // The fixed seed repeats the same floats on each run, so a failure can be reproduced.
    Random random(11);
    for (int i = 0; i < 20000; ++i) {
        // Two draws fill the upper and lower halves of the bit pattern, which spreads the samples
        // over signs and exponents instead of one range of values.
        const auto bits = (static_cast<std::uint32_t>(random.Range(0, 1 << 16)) << 16) |
                          static_cast<std::uint32_t>(random.Range(0, 1 << 16));
        const float f = std::bit_cast<float>(bits);
        if (!std::isfinite(f))
            continue;
        // Bits are compared, not values, because 0.0f == -0.0f would hide a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(ShortestDouble(f))), bits)
            << ShortestText(f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(ShortestText(f).c_str(), nullptr)), bits)
            << ShortestText(f);
    }
}
