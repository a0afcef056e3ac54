#pragma once

#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace engine {

// Templates are read and written with field order kept, so written files read like hand-made ones.
using Json = nlohmann::ordered_json;

// Where the pointers of a cloned tree go: a reference into the cloned tree points to the copy,
// one outside it to the original, and one to a component left out of the copy to nothing.
class CloneMap {
  public:
    void Add(const Object& original, Object& copy) { objects_[&original] = &copy; }
    void Add(const Component& original, Component& copy) { components_[&original] = &copy; }
    void Drop(const Component& original) { components_[&original] = nullptr; }

    // Never dereference the argument: a raw pointer field may hold a component that is gone.
    Object* Map(Object* original) const {
        auto it = objects_.find(original);
        return it == objects_.end() ? original : it->second;
    }
    Component* Map(Component* original) const {
        auto it = components_.find(original);
        return it == components_.end() ? original : it->second;
    }

  private:
    std::unordered_map<const Object*, Object*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

class FieldAdapter;

// What a field needs from whoever reads a template: a place for its error and for the references
// it names, which can only be resolved once the whole tree exists.
class FieldReader {
  public:
    virtual ~FieldReader() = default;

    // element is the list index, or -1 for a single reference field.
    virtual void AddReference(const FieldAdapter& field, int element, std::string path,
                              std::string componentType) = 0;
    // A field names another template; false (after Fail) when that one cannot be used.
    virtual bool CheckTemplatePath(const std::string& /*path*/) { return true; }

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string error;
    // The list element that failed, or -1.
    int index = -1;
    // The member of a record field that failed ("CreateCount", "points[2]"), or empty.
    std::string member;
};

// What a field needs to write references: their paths within the tree being written.
class FieldWriter {
  public:
    virtual ~FieldWriter() = default;
    // {"ref": path} or {"ref": path, "component": type}; null for a target outside the tree.
    virtual Json Reference(const Object* object, const Component* component) const = 0;
};

enum class FieldKind { Value, ObjectReference, ComponentReference };

// One serialised field of a component type: read from JSON, written to JSON, copied to a clone.
// Adapters are made by FieldList::Add; the component passed in is always of the registered type.
class FieldAdapter {
  public:
    FieldAdapter(std::string name, FieldKind kind) : name_(std::move(name)), kind_(kind) {}
    FieldAdapter(const FieldAdapter&) = delete;
    FieldAdapter& operator=(const FieldAdapter&) = delete;
    virtual ~FieldAdapter() = default;

    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }

    // On a wrong value: false, reader.error says what was expected, the field keeps its value.
    // Reference fields are set to null here and report their targets to the reader.
    virtual bool Read(const Json& value, Component& target, FieldReader& reader) const = 0;
    virtual Json Write(const Component& source, const FieldWriter& writer) const = 0;
    virtual void Copy(const Component& from, Component& to, const CloneMap& map) const = 0;

    // Reference fields: whether the field can hold this component.
    virtual bool Accepts(const Component& /*candidate*/) const { return false; }
    // Reference fields: sets the field (element -1) or a list element to a resolved target.
    virtual void Assign(Component& /*target*/, int /*element*/, Object* /*object*/,
                        Component* /*component*/) const {}

  private:
    std::string name_;
    FieldKind kind_;
};

namespace fields {

// "expected <what>, got string \"five\"".
std::string Expected(std::string_view what, const Json& got);
// Reads null (no reference) or {"ref": path[, "component": type]} and hands it to the reader.
bool ReadReference(const Json& value, const FieldAdapter& field, int element, FieldReader& reader);

}  // namespace fields

}  // namespace engine
