/*
 * Evaluates a cubic curve through keyframes held in time order. Evaluate finds the segment by
 * binary search, which relies on SetKeys sorting the keys and AddKey inserting at the right place.
 * The factory functions build two-key curves whose tangents decide the shape.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    if (t <= keys_.front().time)
        return keys_.front().value;
    if (t >= keys_.back().time)
        return keys_.back().value;

    // First key strictly after t; the segment is [right - 1, right].
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float v, const Keyframe& k) { return v < k.time; });
    // For a t strictly between the end times both neighbours exist, so neither access needs a
    // check.
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f)
        return k1.value;

    // Tangents are per unit of time, so below they are scaled by dt to match s. Flat keys (0, 0)
    // and (2, 10) at t = 0.5 give s = 0.25, h10 = 0.140625, h11 = -0.046875 and the result 2.5 -
    // 1.40625 + 0.46875 = 1.5625.
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float delta = k1.value - k0.value;
    // The Hermite basis rearranged around the straight line through both keys, so that tangents
    // equal to the slope give the line itself without rounding drift.
    float h10 = s3 - 2.0f * s2 + s;
    float h11 = s3 - s2;
    return k0.value + s * delta + (k0.outTangent * dt - delta) * h10 +
           (k1.inTangent * dt - delta) * h11;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe key) {
    // A key goes after those of equal time: adding 1 to times 0, 1, 1, 2 returns index 3.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return {{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    float dt = timeEnd - timeStart;
    // Equal times get slope 0 instead of a division by zero.
    float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return {{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return {{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}};
}

}  // namespace engine
