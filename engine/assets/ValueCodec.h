#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldAdapter.h"
#include "engine/assets/TemplateRef.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine::fields {

// How a plain value type is read from and written to JSON. A type without a specialisation
// cannot be a serialised field (FieldList::Add says so at compile time).
template <typename V>
struct ValueCodec {
    static constexpr bool SUPPORTED = false;
};

#define LL_DECLARE_VALUE_CODEC(V)                                \
    template <>                                                  \
    struct ValueCodec<V> {                                       \
        static constexpr bool SUPPORTED = true;                  \
        static bool Read(const Json& j, V& out, FieldReader& r); \
        static Json Write(const V& v);                           \
    }

LL_DECLARE_VALUE_CODEC(bool);
LL_DECLARE_VALUE_CODEC(int);
LL_DECLARE_VALUE_CODEC(float);
LL_DECLARE_VALUE_CODEC(std::string);
LL_DECLARE_VALUE_CODEC(Vector2);
LL_DECLARE_VALUE_CODEC(Vector3);
LL_DECLARE_VALUE_CODEC(Color);
LL_DECLARE_VALUE_CODEC(AnimationCurve);
LL_DECLARE_VALUE_CODEC(TemplateRef);

#undef LL_DECLARE_VALUE_CODEC

// 32-bit enums are stored as their integer value (FieldList::AddEnum reads and writes names).
template <typename E>
requires std::is_enum_v<E> &&(sizeof(E) == sizeof(std::int32_t)) struct ValueCodec<E> {
    static constexpr bool SUPPORTED = true;
    static bool Read(const Json& j, E& out, FieldReader& r) {
        int v = 0;
        if (!ValueCodec<int>::Read(j, v, r))
            return false;
        out = static_cast<E>(v);
        return true;
    }
    static Json Write(const E& v) { return static_cast<std::int64_t>(v); }
};

template <typename V>
requires ValueCodec<V>::SUPPORTED struct ValueCodec<std::vector<V>> {
    static constexpr bool SUPPORTED = true;
    static bool Read(const Json& j, std::vector<V>& out, FieldReader& r) {
        if (!j.is_array())
            return r.Fail(Expected("a list", j));
        std::vector<V> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            V v{};
            if (!ValueCodec<V>::Read(j[i], v, r)) {
                r.index = static_cast<int>(i);
                return false;
            }
            items.push_back(std::move(v));
        }
        out = std::move(items);
        return true;
    }
    static Json Write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(ValueCodec<V>::Write(e));
        return a;
    }
};

// A JSON number that is still finite once it is a float (1e39 is not); false, `out` untouched,
// for anything else.
bool ReadFloat(const Json& j, float& out);

// A float as the shortest decimal that reads back to it (0.1f is written 0.1, not 0.100000001).
Json WriteFloat(float v);

}  // namespace engine::fields
