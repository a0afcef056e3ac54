#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldAdapter.h"
#include "engine/core/Result.h"
#include "engine/math/Vector.h"

namespace engine {

// A loaded, fully checked template: a tree of objects with their components' field values and
// the references between them, resolved to nodes of the tree. Nested template instances are
// already expanded into it. Instantiate builds live objects from it; it never changes once built.
// docs/template-format.md describes the JSON.
class Template {
  public:
    // Limits that keep a careless or hostile file from exhausting the program: objects nested
    // deeper than MAX_DEPTH (the root is at depth 1, nested templates count with their own
    // depth) and templates that would make more than MAX_OBJECTS objects in one instantiation
    // (nested templates expanded) are refused. Real stages stay far below both.
    static constexpr int MAX_DEPTH = 256;
    static constexpr int MAX_OBJECTS = 100000;
    // A refused file lists at most this many of its problems, then how many more there were.
    static constexpr std::size_t MAX_PROBLEMS = 50;

    // A reference field of a component entry, pointing at a node (and one of its components).
    struct Reference {
        const FieldAdapter* field = nullptr;
        int element = -1;    // list index, or -1 for a single reference
        int node = 0;        // index into nodes()
        int component = -1;  // index into that node's components, or -1 for the object itself
    };
    struct ComponentEntry {
        const ComponentType* type = nullptr;
        // Holds the entry's field values (references still empty); copied into every instance.
        std::unique_ptr<Component> prototype;
        bool enabled = true;
        std::vector<Reference> references;
    };
    struct Node {
        std::string name;
        std::string tag = "Untagged";
        bool active = true;
        Vector3 position{};
        float rotation = 0.0f;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        int parent = -1;
        // "Stage_01/Goals/Goal", for messages.
        std::string path;
        std::vector<ComponentEntry> components;
    };

    Template(std::string source, std::vector<Node> nodes)
        : source_(std::move(source)), nodes_(std::move(nodes)) {}

    // Reads template JSON. `source` names the file in messages ("Prefabs/Stage/Stage_01.json");
    // its stem is the root's name when the root has none. A refused template logs one error.
    static Result<std::shared_ptr<const Template>> Parse(std::string_view text, std::string source);
    // The same without logging, for loaders that put the error into their own message.
    static Result<std::shared_ptr<const Template>> TryParse(std::string_view text,
                                                            std::string source);

    const std::string& source() const { return source_; }
    const std::string& name() const { return nodes_.front().name; }
    // Hierarchy order: the root first, every parent before its children, siblings in order.
    const std::vector<Node>& nodes() const { return nodes_; }

  private:
    std::string source_;
    std::vector<Node> nodes_;
};

// Writes a live object tree as template JSON: registered components with all their serialised
// fields; references inside the tree as paths, references leaving it as null.
Json ToTemplateJson(const Object& root);

}  // namespace engine
