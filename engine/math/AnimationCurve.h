#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

// One key of a curve. The tangents are slopes (value per unit of time) on either side of the key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

// A value over time made of cubic Hermite segments between neighbouring keys, held flat outside
// its first and last key. Used for line widths, easing and the like.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // Empty curve: 0. One key: its value. Before the first / after the last key: their value.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Keys are kept sorted by time; keys with equal times keep their given order.
    void SetKeys(std::vector<Keyframe> keys);
    // Inserts in time order; returns the index of the new key.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    bool operator==(const AnimationCurve&) const = default;

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line: both tangents are the slope, so the curve is the line itself.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and stops smoothly.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
