/*
 * Converts single field values between JSON and C++ types, one Read/Write pair per type. Read
 * checks the JSON's shape and range, and on a mismatch returns through the FieldReader's Fail with
 * a message naming the expected form. The types made of floats share ReadFloat and ReadNumbers for
 * reading and WriteFloat for writing, so they have the same idea of a valid number. Values are
 * built in locals or checked before assignment, so a rejected value leaves the output as it was.
 */
#include "engine/assets/ValueCodec.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/FloatText.h"

namespace engine::fields {

namespace {
bool ReadNumber(const Json& j, float& out) {
    return ReadFloat(j, out);
}

// " (1e39 is beyond the float range)" when a number in j (or one level down) is one, else "".
std::string OutOfRange(const Json& j) {
    // Makes the same narrowing test as ReadFloat, so the hint appears for just those numbers that
    // ReadFloat refuses for their size.
    auto beyond = [](const Json& v) {
        return v.is_number() && !std::isfinite(static_cast<float>(v.get<double>()));
    };
    const Json* found = beyond(j) ? &j : nullptr;
    // Goes one level down only: for [1, 1e39] it names 1e39, but numbers nested deeper are not
    // found.
    if (!found && (j.is_array() || j.is_object()))
        for (const Json& v : j)
            if (beyond(v)) {
                // The loop variable is a reference into j, so its address stays valid after the
                // loop.
                found = &v;
                break;
            }
    return found ? fmt::format(" ({} is beyond the float range)", found->dump()) : std::string();
}

// [a, b] or [a, b, c] of numbers, at least minCount long.
bool ReadNumbers(const Json& j, std::size_t minCount, std::size_t maxCount, float* out) {
    // The upper bound also protects out, which must have room for maxCount floats.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        return false;
    // A bad element leaves the earlier ones already written, so callers pass a scratch array.
    // Slots past j.size() keep the caller's values, which serve as defaults.
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!ReadNumber(j[i], out[i]))
            return false;
    return true;
}
}  // namespace

// Checked after the conversion: 1e39 is a finite double but no float.
bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number())
        return false;
    // A number too small for a float, such as 1e-60, becomes 0 and is accepted; only overflow is
    // refused.
    const float f = static_cast<float>(j.get<double>());
    if (!std::isfinite(f))
        return false;
    out = f;
    return true;
}

Json WriteFloat(float v) {
    return ShortestDouble(v);
}

bool ValueCodec<bool>::Read(const Json& j, bool& out, FieldReader& r) {
    if (!j.is_boolean())
        return r.Fail(Expected("true or false", j));
    out = j.get<bool>();
    return true;
}
Json ValueCodec<bool>::Write(const bool& v) {
    return v;
}

bool ValueCodec<int>::Read(const Json& j, int& out, FieldReader& r) {
    // A non-number becomes 0.5, which fails the floor test below and so shares the one error path.
    // 3.0 passes as 3, while 2.5 is refused. The range is tested while still a double, because
    // casting an out-of-range double to int is undefined.
    double d = j.is_number() ? j.get<double>() : 0.5;
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return r.Fail(Expected("a whole number", j));
    out = static_cast<int>(d);
    return true;
}
Json ValueCodec<int>::Write(const int& v) {
    return v;
}

bool ValueCodec<float>::Read(const Json& j, float& out, FieldReader& r) {
    if (!ReadNumber(j, out))
        return r.Fail(Expected("a number", j) + OutOfRange(j));
    return true;
}
Json ValueCodec<float>::Write(const float& v) {
    return WriteFloat(v);
}

bool ValueCodec<std::string>::Read(const Json& j, std::string& out, FieldReader& r) {
    if (!j.is_string())
        return r.Fail(Expected("a string", j));
    out = j.get<std::string>();
    return true;
}
Json ValueCodec<std::string>::Write(const std::string& v) {
    return v;
}

bool ValueCodec<Vector2>::Read(const Json& j, Vector2& out, FieldReader& r) {
    float v[2] = {};
    if (!ReadNumbers(j, 2, 2, v))
        return r.Fail(Expected("[x, y]", j) + OutOfRange(j));
    out = {v[0], v[1]};
    return true;
}
Json ValueCodec<Vector2>::Write(const Vector2& v) {
    return {WriteFloat(v.x), WriteFloat(v.y)};
}

bool ValueCodec<Vector3>::Read(const Json& j, Vector3& out, FieldReader& r) {
    // With two numbers z keeps the 0 set here, so [1, 2] reads as (1, 2, 0).
    float v[3] = {};
    if (!ReadNumbers(j, 2, 3, v))
        return r.Fail(Expected("[x, y] or [x, y, z]", j) + OutOfRange(j));
    out = {v[0], v[1], v[2]};
    return true;
}
Json ValueCodec<Vector3>::Write(const Vector3& v) {
    // The short form loses nothing, since Read fills a missing z with 0.
    if (v.z == 0.0f)
        return {WriteFloat(v.x), WriteFloat(v.y)};
    return {WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)};
}

bool ValueCodec<Color>::Read(const Json& j, Color& out, FieldReader& r) {
    const char* shape =
        "[r, g, b], [r, g, b, a] with 0-1 components, or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (j.is_string()) {
        auto c = Color::FromHex(j.get<std::string>());
        if (!c)
            return r.Fail(Expected(shape, j));
        out = *c;
        return true;
    }
    // Starting at 1 makes a three-number colour opaque.
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!ReadNumbers(j, 3, 4, v))
        return r.Fail(Expected(shape, j));
    // Catches colours written as 0-255: [255, 0, 0] is well-formed but fails here, with a hint
    // towards the hex form.
    for (float c : v)
        if (c < 0.0f || c > 1.0f)
            return r.Fail(Expected(shape, j) + " (components are 0-1; use \"#RRGGBB\" for 0-255)");
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
Json ValueCodec<Color>::Write(const Color& v) {
    return {WriteFloat(v.r), WriteFloat(v.g), WriteFloat(v.b), WriteFloat(v.a)};
}

bool ValueCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, FieldReader& r) {
    const char* keyShape =
        "a key [time, value], [time, value, inTangent, outTangent] or "
        "{\"time\", \"value\", \"inTangent\", \"outTangent\"}";
    if (!j.is_array())
        return r.Fail(Expected("a list of keys", j));
    // Keys are gathered here first, so one bad key leaves the whole curve unchanged.
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        Keyframe key;
        bool good = false;
        // Three numbers are refused, as a lone tangent fits neither form. With two, both tangents
        // are 0.
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            float v[4] = {};
            good = ReadNumbers(k, k.size(), k.size(), v);
            key = {v[0], v[1], v[2], v[3]};
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            good = true;
            for (auto it = k.begin(); it != k.end() && good; ++it) {
                // An unknown member gives a null slot and fails the key, so a misspelt tangent
                // name is reported instead of ignored. Tangents left out keep Keyframe's defaults.
                float* slot = it.key() == "time"         ? &key.time
                              : it.key() == "value"      ? &key.value
                              : it.key() == "inTangent"  ? &key.inTangent
                              : it.key() == "outTangent" ? &key.outTangent
                                                         : nullptr;
                good = slot && ReadNumber(*it, *slot);
            }
        }
        if (!good) {
            // Records which list element is bad before Fail is called.
            r.index = static_cast<int>(i);
            // Passes k, not the whole list, because OutOfRange looks just one level down.
            return r.Fail(Expected(keyShape, k) + OutOfRange(k));
        }
        keys.push_back(key);
    }
    out.SetKeys(std::move(keys));
    return true;
}
Json ValueCodec<AnimationCurve>::Write(const AnimationCurve& v) {
    Json a = Json::array();
    for (const Keyframe& k : v.keys())
        a.push_back({{"time", WriteFloat(k.time)},
                     {"value", WriteFloat(k.value)},
                     {"inTangent", WriteFloat(k.inTangent)},
                     {"outTangent", WriteFloat(k.outTangent)}});
    return a;
}

bool ValueCodec<TemplateRef>::Read(const Json& j, TemplateRef& out, FieldReader& r) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string())
        return r.Fail(Expected("a template path such as \"Prefabs/Effect/Blood\"", j));
    std::string path = j.get<std::string>();
    // An empty string skips the path check and gives an empty reference, the same as null.
    if (!path.empty() && !r.CheckTemplatePath(path))
        return false;
    out = TemplateRef(std::move(path));
    return true;
}
// An empty reference is written as null, which Read turns back into an empty one.
Json ValueCodec<TemplateRef>::Write(const TemplateRef& v) {
    return v.empty() ? Json(nullptr) : Json(v.path());
}

}  // namespace engine::fields
