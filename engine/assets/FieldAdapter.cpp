/*
 * Checks JSON references and words the errors for values of the wrong shape. ReadReference
 * inspects the object, then hands its path and component type unresolved to the reader through
 * AddReference. The first problem ends it with a message and false, before anything is handed
 * over. Expected builds such messages from what was wanted and Describe's short account of what
 * was found.
 */
#include "engine/assets/FieldAdapter.h"

#include <fmt/format.h>

namespace engine::fields {

namespace {
std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: {
            std::string s = v.dump();
            // The dump includes its quotes, so a cut one needs closing again: a 50-character dump
            // keeps its first 37 and ends up 41 long.
            return "string " + (s.size() > 40 ? s.substr(0, 37) + "...\"" : s);
        }
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number " + v.dump();
        case Json::value_t::array:
            return fmt::format("a list of {}", v.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::null:
            return "null";
        default:
            return v.type_name();
    }
}
}  // namespace

std::string Expected(std::string_view what, const Json& got) {
    return fmt::format("expected {}, got {}", what, Describe(got));
}

bool ReadReference(const Json& value, const FieldAdapter& field, int element, FieldReader& reader) {
    // Null succeeds without a call to AddReference, so no target is assigned later.
    if (value.is_null())
        return true;
    bool toComponent = field.kind() == FieldKind::ComponentReference;
    const char* shape = toComponent
                            ? "{\"ref\": \"Path/To/Object\", \"component\": \"Type\"} or null"
                            : "{\"ref\": \"Path/To/Object\"} or null";
    if (!value.is_object())
        return reader.Fail(Expected(shape, value));
    auto ref = value.find("ref");
    if (ref == value.end() || !ref->is_string())
        return reader.Fail(Expected(shape, value));
    std::string componentType;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() == "ref")
            continue;
        if (it.key() == "component" && toComponent) {
            if (!it->is_string())
                return reader.Fail("\"component\": " + Expected("a type name", *it));
            componentType = it->get<std::string>();
            continue;
        }
        // Reached only for object fields, which get this clearer message instead of the
        // unknown-key one.
        if (it.key() == "component")
            return reader.Fail(
                "the field holds an object, so its reference takes no \"component\"");
        return reader.Fail(fmt::format("unknown key '{}' in a reference", it.key()));
    }
    // componentType is empty here when the "component" key was left out.
    reader.AddReference(field, element, ref->get<std::string>(), std::move(componentType));
    return true;
}

}  // namespace engine::fields
