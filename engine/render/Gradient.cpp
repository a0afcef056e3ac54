/*
 * Evaluates colour and alpha as two independent tracks with one shared lookup. SetKeys, which the
 * key-taking constructor also goes through, clamps and sorts the keys, and the binary search in
 * Sample relies on that order. Evaluate samples each track with the current mode and joins the
 * results.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// The keys around t and how far t lies between them.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value none, Get get) {
    if (keys.empty())
        return none;
    if (t <= keys.front().time)
        return get(keys.front());
    if (t >= keys.back().time)
        return get(keys.back());
    // The first key later than t. The two returns above rule out both ends, so next can be
    // dereferenced and prev exists.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const Key& k) { return v < k.time; });
    auto prev = next - 1;
    if (mode == Gradient::Mode::Fixed)
        return get(*next);
    float span = next->time - prev->time;
    // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25.
    float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
    if constexpr (std::is_same_v<Value, float>)
        return get(*prev) + (get(*next) - get(*prev)) * f;
    else
        return Color::Lerp(get(*prev), get(*next), f);
}
}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   Mode m)
    : mode(m) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::Between(Color a, Color b) {
    // Alpha gets its own keys because Evaluate ignores the alpha of colour keys.
    return Gradient({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    for (auto& k : colorKeys)
        k.time = std::clamp(k.time, 0.0f, 1.0f);
    for (auto& k : alphaKeys)
        k.time = std::clamp(k.time, 0.0f, 1.0f);
    // Stable, so keys with equal times keep the order given. Two keys at 0.5 make a hard step:
    // blending runs up to the first and carries on from the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    Color c = Sample(colorKeys_, t, mode, Color::White(),
                     [](const GradientColorKey& k) { return k.color; });
    float a = Sample(alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color{c.r, c.g, c.b, a};
}

}  // namespace engine
