/*
 * Holds the registered component types and finds them by name or C++ type. A ComponentType carries
 * the field adapters that read, write and copy its members. Add enters a type in the owning list
 * and both maps or in none of them, and refusals are logged and leave earlier registrations as
 * they were.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

const FieldAdapter* ComponentType::FindField(std::string_view fieldName) const {
    for (auto& f : fields_)
        if (f->name() == fieldName)
            return f.get();
    return nullptr;
}

// The adapters cast without a check, so both components must be of the type described here.
void ComponentType::CopyFields(const Component& from, Component& to, const CloneMap& map) const {
    for (auto& f : fields_)
        f->Copy(from, to, map);
}

void ComponentType::AddField(std::unique_ptr<FieldAdapter> field) {
    if (field->name() == "type" || field->name() == "enabled") {
        log::Error("component {}: a field cannot be named '{}'; template entries use that key",
                   name_, field->name());
        return;
    }
    if (FindField(field->name())) {
        log::Error("component {}: field '{}' is declared twice", name_, field->name());
        return;
    }
    fields_.push_back(std::move(field));
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

std::pair<ComponentType*, bool> ComponentRegistry::Add(std::string name, std::type_index type,
                                                       ComponentType::Factory factory) {
    auto byName = byName_.find(name);
    auto byType = byType_.find(type);
    // Only a repeat of the same pair of name and type gets past as a success. The false tells
    // Register not to declare the fields again.
    if (byName != byName_.end() && byType != byType_.end() && byName->second == byType->second)
        return {byName->second, false};
    if (byName != byName_.end()) {
        log::Error("component name '{}' is already registered for another type", name);
        return {nullptr, false};
    }
    if (byType != byType_.end()) {
        log::Error("component type registered twice, as '{}' and as '{}'", byType->second->name(),
                   name);
        return {nullptr, false};
    }
    if (name.empty()) {
        log::Error("a component type needs a name");
        return {nullptr, false};
    }
    // The name is copied here because it is still needed as the map key. The maps can hold the raw
    // pointer, as the object stays put when types_ grows.
    auto owned = std::make_unique<ComponentType>(name, type, std::move(factory));
    ComponentType* raw = owned.get();
    types_.push_back(std::move(owned));
    byName_.emplace(std::move(name), raw);
    byType_.emplace(type, raw);
    return {raw, true};
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The names come out sorted, since byName_ is an ordered map.
std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, type] : byName_)
        out.push_back(name);
    return out;
}

std::string DynamicTypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The buffer comes from malloc and is ours to free. On failure it is null, which free accepts,
    // and the mangled name is used instead.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

}  // namespace engine
