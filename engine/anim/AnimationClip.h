#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

class Object;

enum class TrackProperty { Scale, Position, Color };

// One animated property of one object: the player's own object, or a descendant named by its
// path ("Icon/Glow"). Channels are x, y, z for scale and local position and r, g, b, a for
// colour (applied to the first ColorTarget on the object); a channel without a curve is left as
// it is.
struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Scale;
    std::array<AnimationCurve, 4> curves;
    std::array<bool, 4> animated{};

    void SetChannel(int channel, AnimationCurve curve) {
        curves[static_cast<std::size_t>(channel)] = std::move(curve);
        animated[static_cast<std::size_t>(channel)] = true;
    }
    // The same curve on x, y and z.
    void SetUniformScale(const AnimationCurve& curve) {
        property = TrackProperty::Scale;
        for (int c = 0; c < 3; ++c)
            SetChannel(c, curve);
    }
    // The object the track drives below root; null if the path does not resolve.
    Object* Resolve(Object& root) const;
    void Apply(Object& target, float time) const;
};

// Keyframed tracks played together by an AnimationPlayer, loadable from JSON
// (docs/render-format.md, "Animation clips").
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Sets every track to its value at that time.
    void Sample(Object& root, float time) const;
    // The latest key time of any track.
    float LastKeyTime() const;

    // Values joined by straight lines: each key's tangents are the slopes of its neighbouring
    // segments.
    static AnimationCurve LinearCurve(const std::vector<std::pair<float, float>>& keys);

    static Result<AnimationClip> Parse(std::string_view json, std::string_view sourceName);
    // "Animation/UI_Play_GoalCount_01" (or with ".json") under the assets folder; cached. A
    // refusal is logged once and not cached.
    static Result<std::shared_ptr<const AnimationClip>> Load(std::string_view path);
    static void ClearCache();
};

}  // namespace engine
