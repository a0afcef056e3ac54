/*
 * Turns JSON keyframes into curves and writes their values onto a tree of objects. Parse builds a
 * clip from ParseTrack's results, which come either from key lists, read by KeyValue and joined by
 * LinearCurve, or from whole curves read by the value codec. The first problem ends the parse with
 * a text that names the clip and usually the place. Sample later finds each track's object and
 * applies the curves to it. Load and ClearCache work on one cache shared by the whole program.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "engine/anim/AnimationTargets.h"
#include "engine/assets/FieldAdapter.h"
#include "engine/assets/JsonResourceCache.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ValueCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// A local static is built on first use, so the cache does not depend on the order in which other
// files' globals are set up.
JsonResourceCache<AnimationClip>& Cache() {
    static JsonResourceCache<AnimationClip> cache;
    return cache;
}

// Curves hold no references; this only carries the codec's message.
class CurveReader final : public FieldReader {
  public:
    void AddReference(const FieldAdapter&, int, std::string, std::string) override {}
};

constexpr const char* CHANNELS_XYZ[] = {"x", "y", "z"};
constexpr const char* CHANNELS_RGBA[] = {"r", "g", "b", "a"};

// Gives the slot in AnimationTrack::curves: "y" is 1 for scale and position, "b" is 2 for colour.
// A name from the other set gives -1, so "x" is refused on a colour track.
int ChannelIndex(TrackProperty p, const std::string& name) {
    if (p == TrackProperty::Color) {
        for (int i = 0; i < 4; ++i)
            if (name == CHANNELS_RGBA[i])
                return i;
    } else {
        for (int i = 0; i < 3; ++i)
            if (name == CHANNELS_XYZ[i])
                return i;
    }
    return -1;
}

// The channels one key value sets: a number is every scale channel at once; a list sets the
// first channels; a colour may also be "#RRGGBB" / "#RRGGBBAA".
std::optional<std::vector<float>> KeyValue(TrackProperty p, const Json& v, std::string& why) {
    if (v.is_number()) {
        if (p != TrackProperty::Scale) {
            why = "a single number is only a uniform scale";
            return std::nullopt;
        }
        float f = v.get<float>();
        // A number such as 1e39 fits JSON's double but not a float, and is refused here.
        if (!std::isfinite(f)) {
            why = "key values must be numbers within the float range";
            return std::nullopt;
        }
        // Three channels come out, so 0.5 may be mixed with [x, y, z] keys in one list, but not
        // with [x, y] keys.
        return std::vector<float>{f, f, f};
    }
    if (p == TrackProperty::Color && v.is_string()) {
        std::string hex = v.get<std::string>();
        auto c = Color::FromHex(hex);
        if (!c) {
            why = "\"" + hex + "\" is not #RRGGBB or #RRGGBBAA";
            return std::nullopt;
        }
        // Seven characters means "#RRGGBB", which has no alpha. Only three channels are returned,
        // so the object's own alpha is left alone instead of being set to 1.
        if (hex.size() == 7)
            return std::vector<float>{c->r, c->g, c->b};
        return std::vector<float>{c->r, c->g, c->b, c->a};
    }
    const std::size_t most = p == TrackProperty::Color ? 4 : 3;
    // A colour takes 3 or 4 numbers, scale and position 2 or 3. With [x, y] the z channel gets no
    // curve and keeps its current value.
    if (!v.is_array() || v.size() < (p == TrackProperty::Color ? 3u : 2u) || v.size() > most) {
        why = p == TrackProperty::Color ? "a colour key is [r, g, b], [r, g, b, a] or \"#RRGGBB\""
                                        : "a key value is a number, [x, y] or [x, y, z]";
        return std::nullopt;
    }
    std::vector<float> out;
    for (const Json& n : v) {
        if (!n.is_number() || !std::isfinite(n.get<float>())) {
            why = "key values must be numbers within the float range";
            return std::nullopt;
        }
        out.push_back(n.get<float>());
    }
    return out;
}

// The property is looked up before the loop because it decides how keys and channel names are
// read, and it may stand anywhere in the object. The text in where, such as "tracks[2]", starts
// each error.
Result<AnimationTrack> ParseTrack(const Json& t, const std::string& where) {
    using R = Result<AnimationTrack>;
    if (!t.is_object())
        return R::Fail(where + " is not an object");
    AnimationTrack track;
    auto prop = t.find("property");
    if (prop == t.end() || !prop->is_string())
        return R::Fail(where + " needs a \"property\": scale, position or color");
    const std::string p = prop->get<std::string>();
    if (p == "scale")
        track.property = TrackProperty::Scale;
    else if (p == "position")
        track.property = TrackProperty::Position;
    else if (p == "color")
        track.property = TrackProperty::Color;
    else
        return R::Fail(where + ": unknown property \"" + p + "\" (scale, position or color)");

    bool hasKeys = false;
    bool hasCurves = false;
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "property") {
            continue;
        } else if (key == "path") {
            if (!v.is_string())
                return R::Fail(where + ".path must be a text");
            track.path = v.get<std::string>();
        } else if (key == "keys") {
            hasKeys = true;
            if (!v.is_array() || v.empty())
                return R::Fail(where + ".keys must be a list of [time, value]");
            // Keys come as one row per time and are regrouped into one list per channel: [0, [1,
            // 2]] and [1, [3, 4]] become (0, 1), (1, 3) for x and (0, 2), (1, 4) for y.
            std::vector<std::vector<std::pair<float, float>>> channels;
            std::size_t width = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Json& k = v[i];
                // This message stands when the key's own shape is wrong; KeyValue replaces it when
                // the fault is in the value.
                std::string why = "a key is [time, value]";
                std::optional<std::vector<float>> value;
                if (k.is_array() && k.size() == 2 && k[0].is_number())
                    value = KeyValue(track.property, k[1], why);
                if (!value)
                    return R::Fail(fmt::format("{}.keys[{}]: {}", where, i, why));
                // The first key fixes the number of channels, so every channel ends up with a
                // value at every key time.
                if (i == 0) {
                    width = value->size();
                    channels.resize(width);
                } else if (value->size() != width) {
                    return R::Fail(fmt::format("{}.keys[{}] sets {} channels, the first key {}",
                                               where, i, value->size(), width));
                }
                const float time = k[0].get<float>();
                if (!std::isfinite(time))
                    return R::Fail(
                        fmt::format("{}.keys[{}]: the time is beyond the float range", where, i));
                // Equal times are allowed and make a jump in value. Looking at channel 0 is enough
                // because all channels share the same times, and it exists because KeyValue
                // returns at least two values.
                if (i > 0 && time < channels[0].back().first)
                    return R::Fail(fmt::format("{}.keys[{}]: times must not go back", where, i));
                for (std::size_t c = 0; c < width; ++c)
                    channels[c].push_back({time, (*value)[c]});
            }
            for (std::size_t c = 0; c < width; ++c)
                track.SetChannel(static_cast<int>(c), AnimationClip::LinearCurve(channels[c]));
        } else if (key == "curve" || key == "curves") {
            hasCurves = true;
            std::vector<std::pair<std::string, const Json*>> given;
            if (key == "curve") {
                if (track.property != TrackProperty::Scale)
                    return R::Fail(where + ": \"curve\" is a uniform scale; use \"curves\"");
                // All three entries point at the same JSON, which is then decoded once per
                // channel.
                for (const char* c : CHANNELS_XYZ)
                    given.push_back({c, &v});
            } else {
                if (!v.is_object())
                    return R::Fail(where + ".curves must map channels to curves");
                for (auto c = v.begin(); c != v.end(); ++c)
                    given.push_back({c.key(), &*c});
            }
            for (auto& [channel, curveJson] : given) {
                int index = ChannelIndex(track.property, channel);
                if (index < 0)
                    return R::Fail(fmt::format("{}: no channel \"{}\" for {}", where, channel, p));
                AnimationCurve curve;
                CurveReader reader;
                if (!fields::ValueCodec<AnimationCurve>::Read(*curveJson, curve, reader))
                    return R::Fail(fmt::format("{}.curves.{}: {}", where, channel, reader.error));
                track.SetChannel(index, std::move(curve));
            }
        } else {
            return R::Fail(fmt::format("{} has an unknown field \"{}\"", where, key));
        }
    }
    // Equal flags mean that neither form was given or that both were; the two cannot be combined
    // in one track.
    if (hasKeys == hasCurves)
        return R::Fail(where + " needs either \"keys\" or \"curve\"/\"curves\"");
    return R::Ok(std::move(track));
}

}  // namespace

Object* AnimationTrack::Resolve(Object& root) const {
    return path.empty() ? &root : root.FindPath(path);
}

// Current values are read first and written back for channels without a curve, because the setters
// take the whole vector or colour at once.
void AnimationTrack::Apply(Object& target, float time) const {
    auto value = [&](int c, float current) {
        auto i = static_cast<std::size_t>(c);
        return animated[i] ? curves[i].Evaluate(time) : current;
    };
    switch (property) {
        case TrackProperty::Scale: {
            Vector3 s = target.transform().localScale();
            target.transform().SetLocalScale({value(0, s.x), value(1, s.y), value(2, s.z)});
            break;
        }
        case TrackProperty::Position: {
            Vector3 p = target.transform().localPosition();
            target.transform().SetLocalPosition({value(0, p.x), value(1, p.y), value(2, p.z)});
            break;
        }
        case TrackProperty::Color:
            // Only the first component that is a ColorTarget is coloured; an object without one is
            // left as it is. The inner break ends this loop, the outer one the switch.
            for (auto& c : target.components())
                if (auto* color = dynamic_cast<ColorTarget*>(c.get())) {
                    Color now = color->GetColor();
                    color->SetColor(
                        {value(0, now.r), value(1, now.g), value(2, now.b), value(3, now.a)});
                    break;
                }
            break;
    }
}

// Tracks are applied in list order, so when two drive the same channel the later one wins. A track
// whose path finds nothing is skipped without a message. The time goes to the curves as given:
// length and loop play no part here.
void AnimationClip::Sample(Object& root, float time) const {
    for (const AnimationTrack& t : tracks)
        if (Object* target = t.Resolve(root))
            t.Apply(*target, time);
}

// The last key counts as the latest, which relies on keys being in time order. The search starts
// from 0, so a clip without keys has length 0.
float AnimationClip::LastKeyTime() const {
    float last = 0.0f;
    for (const AnimationTrack& t : tracks)
        for (std::size_t c = 0; c < 4; ++c)
            if (t.animated[c] && t.curves[c].length() > 0)
                last = std::max(last, t.curves[c].keys().back().time);
    return last;
}

// Keys must be in time order. For (0, 1), (0.5, 2), (1, 2) the slopes are 2 and 0, so the middle
// key gets inTangent 2 and outTangent 0. The outer tangents of the first and last key are 0, and
// an empty list gives an empty curve.
AnimationCurve AnimationClip::LinearCurve(const std::vector<std::pair<float, float>>& keys) {
    std::vector<Keyframe> out(keys.size());
    auto slope = [&](std::size_t a, std::size_t b) {
        float dt = keys[b].first - keys[a].first;
        // Two keys at the same time would divide by zero, so their slope is taken as 0.
        return dt > 0.0f ? (keys[b].second - keys[a].second) / dt : 0.0f;
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        out[i].time = keys[i].first;
        out[i].value = keys[i].second;
        out[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        out[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.0f;
    }
    return AnimationCurve(std::move(out));
}

Result<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view sourceName) {
    auto fail = [&](const std::string& why) {
        return Result<AnimationClip>::Fail(fmt::format("animation clip {}: {}", sourceName, why));
    };
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception, so it can be returned as a normal failure.
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded())
        return fail("not valid JSON");
    if (!root.is_object())
        return fail("expected an object with \"name\" and \"tracks\"");
    AnimationClip clip;
    bool hasLength = false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        // Each branch tests name and type together. A known name with the wrong type therefore
        // falls through to the "wrong type" branch below, and only names not known at all reach
        // the last one.
        if (key == "name" && v.is_string()) {
            clip.name = v.get<std::string>();
        } else if (key == "length" && v.is_number()) {
            clip.length = v.get<float>();
            hasLength = true;
            if (!std::isfinite(clip.length) || clip.length < 0.0f)
                return fail("\"length\" must not be negative");
        } else if (key == "loop" && v.is_boolean()) {
            clip.loop = v.get<bool>();
        } else if (key == "tracks" && v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) {
                auto track = ParseTrack(v[i], fmt::format("tracks[{}]", i));
                if (!track)
                    return fail(track.error());
                clip.tracks.push_back(std::move(track.value()));
            }
        } else if (key == "name" || key == "length" || key == "loop" || key == "tracks") {
            return fail("\"" + key + "\" has the wrong type");
        } else {
            return fail("unknown field \"" + key + "\"");
        }
    }
    if (clip.name.empty())
        return fail("the clip needs a \"name\"");
    // This waits until the loop is over because "tracks" may come after the other fields. The flag
    // keeps an explicit length of 0 apart from a missing one: keys at 0 and 0.5 with no "length"
    // give 0.5.
    if (!hasLength)
        clip.length = clip.LastKeyTime();
    return Result<AnimationClip>::Ok(std::move(clip));
}

// The clip is shared and const, so callers that need a different one must make their own copy.
Result<std::shared_ptr<const AnimationClip>> AnimationClip::Load(std::string_view path) {
    return Cache().Load(path);
}

void AnimationClip::ClearCache() {
    Cache().Clear();
}

}  // namespace engine
