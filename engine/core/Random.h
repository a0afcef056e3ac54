#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The seeded random source everything draws from. The mapping from raw numbers to ranges is our
// own, so a seed gives the same sequence with every standard library.
class Random {
  public:
    explicit Random(std::uint32_t seed = 0) { Seed(seed); }

    // The process-wide source (seeded by --seed, or from the clock).
    static Random& Global();

    void Seed(std::uint32_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    std::uint32_t seed() const { return seed_; }

    std::uint32_t NextU32() { return static_cast<std::uint32_t>(engine_()); }
    // [0, 1)
    double NextDouble() { return (NextU32() >> 5) * (1.0 / 134217728.0); }
    // [0, 1], as a float
    float Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value();
    }

  private:
    std::mt19937 engine_;
    std::uint32_t seed_ = 0;
};

}  // namespace engine
