/*
 * Reads template JSON into a flat list of nodes and writes live object trees back as the same kind
 * of JSON. TemplateBuilder works in two passes: ParseObject walks the entries depth first, copying
 * nested templates in through Inline and putting references aside in pending_; Resolve then looks
 * those up by path once the nodes exist. Nodes name each other by index, and a parent comes before
 * its children, which the searches and depth counts rely on. Problems are gathered as the walk
 * goes on, and one is enough to refuse the template. TreeWriter is the way back, writing
 * references as paths from the root.
 */
#include "engine/assets/Template.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Spelling.h"

namespace engine {

namespace {

// A key that ParseObject reads must be listed here too, or a file using it is refused for an
// unknown key.
constexpr std::string_view OBJECT_KEYS[] = {"name",     "tag",      "active",     "position",
                                            "rotation", "scale",    "components", "children",
                                            "template", "overrides"};

bool IsObjectKey(std::string_view key) {
    return std::find(std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS), key) != std::end(OBJECT_KEYS);
}

std::vector<std::string> ObjectKeys() {
    return {std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS)};
}

// A path of hundreds of objects, cut in the middle so that the message stays one readable line.
std::string Shortened(const std::string& path) {
    // 48 characters from each end and the 5 of "/.../" make 101, so a path up to that length is
    // kept whole and a longer one comes out at exactly 101.
    constexpr std::size_t KEEP = 48;
    if (path.size() <= 2 * KEEP + 5)
        return path;
    return path.substr(0, KEEP) + "/.../" + path.substr(path.size() - KEEP);
}

std::string RootNameFor(const std::string& source) {
    std::string stem = std::filesystem::path(source).stem().string();
    return stem.empty() ? "Object" : stem;
}

// nlohmann's message, without its own prefix ("[json.exception.parse_error.101] parse error at
// line 3, column 5: "), since ours names the file, line and column.
std::string SyntaxErrorText(const nlohmann::json::parse_error& e) {
    std::string_view what = e.what();
    // The space matters: the prefix spells it "parse_error", so this finds the later words. If the
    // text has another shape, it is returned whole.
    auto at = what.find("parse error");
    if (at != std::string_view::npos) {
        auto colon = what.find(": ", at);
        if (colon != std::string_view::npos)
            return std::string(what.substr(colon + 2));
    }
    return std::string(what);
}

// Builds one template and is then spent, since Build moves nodes_ out. It is its own FieldReader:
// a field or codec that fails leaves its message, list index and record member in the inherited
// error, index and member, from which FailField makes the line.
class TemplateBuilder final : public FieldReader {
  public:
    explicit TemplateBuilder(std::string source)
        : source_(std::move(source)), registry_(ComponentRegistry::Global()) {}

    Result<std::shared_ptr<const Template>> Build(std::string_view text) {
        Json root;
        try {
            root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
        } catch (const nlohmann::json::parse_error& e) {
            auto [line, column] = LineColumn(text, e.byte);
            return Result<std::shared_ptr<const Template>>::Fail(fmt::format(
                "{}:{}:{}: JSON syntax error: {}", source_, line, column, SyntaxErrorText(e)));
        }
        if (!root.is_object())
            return Fail(
                fmt::format("{}: the file must hold one object, the template's root", source_));
        // The result can be ignored, because whatever goes wrong is in problems_, which is checked
        // below. The empty last argument marks the root, so an unnamed one goes by the file's name
        // in messages.
        ParseObject(root, -1, RootNameFor(source_), "");
        // A reference into a part that could not be read would only add a false problem.
        if (!stopped_ && !partsMissing_)
            for (const Pending& p : pending_)
                if (!Resolve(p) && stopped_)
                    break;
        if (!problems_.empty())
            return Fail(Problems());
        return Result<std::shared_ptr<const Template>>::Ok(
            std::make_shared<const Template>(source_, std::move(nodes_)));
    }

    void AddReference(const FieldAdapter& field, int element, std::string path,
                      std::string componentType) override {
        // The reader interface passes no owner, so it comes from curNode_ and curComp_, which
        // ReadFields sets just before it calls the field's Read.
        pending_.push_back(
            {curNode_, curComp_, &field, element, std::move(path), std::move(componentType)});
    }

    bool CheckTemplatePath(const std::string& path) override {
        // The file has to exist but is not loaded, so two templates may name each other in fields
        // without making a cycle.
        auto file = Resources::TemplateFile(path);
        if (!file)
            return FieldReader::Fail(file.error());
        return true;
    }

  private:
    // A reference that was read but not yet looked up. The owner is kept as indices, because
    // nodes_ and its component lists may move their elements as they grow.
    struct Pending {
        int node;
        int component;
        const FieldAdapter* field;
        int element;
        std::string path;
        std::string type;
    };

    static Result<std::shared_ptr<const Template>> Fail(std::string message) {
        return Result<std::shared_ptr<const Template>>::Fail(std::move(message));
    }

    static std::pair<int, int> LineColumn(std::string_view text, std::size_t byte) {
        std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        return {line, static_cast<int>(at - lineStart) + 1};
    }

    // Every problem of the file is kept, one line each, up to a bound; the file is refused once
    // they are all known, so that one edit can mend them all.
    bool FailAt(std::string_view objectPath, std::string_view what) {
        // Past the bound, problems are counted and not stored, which keeps the message short. The
        // constant false lets callers return the call itself.
        if (problems_.size() < Template::MAX_PROBLEMS)
            problems_.push_back(fmt::format("{}: {}: {}", source_, objectPath, what));
        else
            ++unlisted_;
        return false;
    }
    // A problem after which nothing further of the file is read (it would be too large).
    bool Stop(std::string_view objectPath, std::string_view what) {
        stopped_ = true;
        return FailAt(objectPath, what);
    }
    // Lines are joined without a last newline. Inline relies on the newline as separator when it
    // takes a nested template's error apart again.
    std::string Problems() const {
        std::string out;
        for (const std::string& line : problems_)
            out += (out.empty() ? "" : "\n") + line;
        if (unlisted_ > 0)
            out += fmt::format("\n{}: and {} more problems", source_, unlisted_);
        return out;
    }
    // With index 2 and member "CreateCount" left by the failed read, a field waves of a type
    // Spawner is named "Spawner.waves[2].CreateCount". An index of -1 and an empty member add
    // nothing.
    bool FailField(int node, const ComponentType& type, const FieldAdapter& field,
                   std::string_view what) {
        std::string where = index >= 0 ? fmt::format("[{}]", index) : std::string();
        if (!member.empty())
            where += "." + member;
        return FailAt(nodes_[static_cast<std::size_t>(node)].path,
                      fmt::format("{}.{}{}: {}", type.name(), field.name(), where, what));
    }

    // The reference may go stale as soon as nodes_ grows, so do not hold it across ParseObject or
    // Inline.
    Template::Node& NodeAt(int i) { return nodes_[static_cast<std::size_t>(i)]; }

    // Reads a transform or flag key of an object entry through the field codecs.
    template <typename V>
    bool ReadKey(const Json& entry, const char* key, V& out, const std::string& path) {
        // A missing key is no error: out keeps what it has, which is the default for a plain entry
        // and the nested template's value for an instance.
        auto it = entry.find(key);
        if (it == entry.end())
            return true;
        index = -1;
        if (!fields::ValueCodec<V>::Read(*it, out, *this))
            return FailAt(path, fmt::format("{}: {}", key, error));
        return true;
    }

    bool ReadScale(const Json& entry, Vector3& out, const std::string& path) {
        auto it = entry.find("scale");
        if (it == entry.end())
            return true;
        // One number scales the three axes alike: 2 gives (2, 2, 2), where [2, 3] gives (2, 3, 1).
        if (it->is_number()) {
            float s = 0.0f;
            index = -1;
            if (!fields::ValueCodec<float>::Read(*it, s, *this))
                return FailAt(path, fmt::format("scale: {}", error));
            out = {s, s, s};
            return true;
        }
        Vector3 v;
        if (!ReadKey(entry, "scale", v, path))
            return false;
        if (it->size() == 2)
            v.z = 1.0f;  // [x, y] leaves depth unscaled
        out = v;
        return true;
    }

    // Reads one entry into nodes_ and then its children. The steps build on each other: the node
    // is made or inlined, the entry's own transform keys go over it, then overrides, then added
    // components, then children. False means that the entry or one of its lists could not be read,
    // or that reading has stopped; a problem in a single key is reported without changing the
    // result.
    bool ParseObject(const Json& entry, int parent, const std::string& defaultName,
                     const std::string& where) {
        std::string parentPath = parent >= 0 ? NodeAt(parent).path + "/" : std::string();
        if (!entry.is_object()) {
            // References into the missing object could not resolve, so Build skips that pass when
            // this is set.
            partsMissing_ = true;
            return FailAt(parentPath + where, fields::Expected("an object entry", entry));
        }
        const int depth = parent >= 0 ? depth_[static_cast<std::size_t>(parent)] + 1 : 1;
        // Checked before the node is added and before the children are visited, which also bounds
        // how deep ParseObject calls itself. A path of this depth is long, hence Shortened.
        if (depth > Template::MAX_DEPTH)
            return Stop(
                Shortened(parentPath + where),
                fmt::format("objects are nested deeper than {} levels", Template::MAX_DEPTH));

        std::string name;
        bool hasName = entry.contains("name");
        if (hasName) {
            const Json& n = entry["name"];
            if (!n.is_string() || n.get<std::string>().empty()) {
                FailAt(parentPath + where, "name: " + fields::Expected("a name", n));
                hasName = false;
            } else {
                name = n.get<std::string>();
            }
        }
        // This label is for messages. The node of an unnamed child is still called "Object", and
        // FindNode goes by node names, so "children[2]" does not work in a reference path.
        std::string pathForErrors = parentPath + (hasName         ? name
                                                  : where.empty() ? defaultName
                                                                  : where);
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!IsObjectKey(it.key()))
                FailAt(pathForErrors, fmt::format("unknown key '{}'{}", it.key(),
                                                  DidYouMean(it.key(), ObjectKeys())));

        // Taken before anything is appended: the entry's own node, or the root of the template
        // inlined for it, lands at this index.
        int self = static_cast<int>(nodes_.size());
        auto templ = entry.find("template");
        if (templ != entry.end()) {
            if (!templ->is_string()) {
                partsMissing_ = true;
                return FailAt(pathForErrors,
                              "template: " + fields::Expected("a template path", *templ));
            }
            if (!Inline(templ->get<std::string>(), parent, hasName ? name : std::string(),
                        parentPath, pathForErrors)) {
                partsMissing_ = true;
                return false;
            }
        } else {
            if (entry.contains("overrides"))
                FailAt(pathForErrors, "overrides: only an entry naming a template has them");
            if (!Room(1, pathForErrors))
                return false;
            Template::Node node;
            node.name = hasName ? name : defaultName;
            node.parent = parent;
            // An unnamed child goes by its position in messages ("Stage_01/children[2]").
            node.path = pathForErrors;
            nodes_.push_back(std::move(node));
            depth_.push_back(depth);
        }

        {
            // The block ends the use of node before components and children are parsed, since
            // adding a child grows nodes_ and may move it. A bad key is reported and the next one
            // is still read.
            Template::Node& node = NodeAt(self);
            const std::string path = node.path;
            ReadKey(entry, "tag", node.tag, path);
            ReadKey(entry, "active", node.active, path);
            ReadKey(entry, "position", node.position, path);
            ReadKey(entry, "rotation", node.rotation, path);
            ReadScale(entry, node.scale, path);
        }

        // Comes before this entry's own components and children are added, so an override can
        // reach just what the nested template brought.
        if (auto ov = entry.find("overrides"); ov != entry.end())
            ApplyOverrides(*ov, self);

        if (auto comps = entry.find("components"); comps != entry.end()) {
            if (!comps->is_array())
                return FailAt(NodeAt(self).path,
                              "components: " + fields::Expected("a list of components", *comps));
            // For an instance these are added behind the components the nested root already has,
            // so the component indices that references use stay valid.
            for (std::size_t i = 0; i < comps->size() && !stopped_; ++i)
                ParseComponent((*comps)[i], self, i);
        }
        if (auto kids = entry.find("children"); kids != entry.end()) {
            if (!kids->is_array()) {
                partsMissing_ = true;
                return FailAt(NodeAt(self).path,
                              "children: " + fields::Expected("a list of objects", *kids));
            }
            for (std::size_t i = 0; i < kids->size() && !stopped_; ++i)
                ParseObject((*kids)[i], self, "Object", fmt::format("children[{}]", i));
        }
        return !stopped_;
    }

    // Copies the nodes of another template in as a subtree of `parent`.
    bool Inline(const std::string& templatePath, int parent, const std::string& rename,
                const std::string& parentPath, const std::string& pathForErrors) {
        // A nested file that was refused is said once, at its first use, and not read again.
        if (std::find(refused_.begin(), refused_.end(), templatePath) != refused_.end())
            return false;
        // The nested template may already be loading further out; TryLoadTemplate then refuses it
        // as a cycle, which ends the recursion. It does not log, as the error becomes part of this
        // file's own.
        auto loaded = Resources::TryLoadTemplate(templatePath);
        if (!loaded) {
            refused_.push_back(templatePath);
            // Each of the nested file's problems stays a line of its own.
            std::string_view rest = loaded.error();
            while (!rest.empty()) {
                auto end = rest.find('\n');
                FailAt(pathForErrors,
                       fmt::format("template '{}': {}", templatePath, rest.substr(0, end)));
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            }
            return false;
        }
        const Template& nested = *loaded.value();
        if (!Room(nested.nodes().size(), pathForErrors))
            return false;
        // Depths inside the nested template, the root at 0; parents come before children.
        std::vector<int> nestedDepth(nested.nodes().size(), 0);
        const int base = parent >= 0 ? depth_[static_cast<std::size_t>(parent)] + 1 : 1;
        // With the parent at depth 3, base is 4 and a child of the nested root gets 5. The loop
        // runs before the first node is copied, so a refusal leaves nodes_ as it was.
        for (std::size_t k = 1; k < nested.nodes().size(); ++k) {
            nestedDepth[k] = nestedDepth[static_cast<std::size_t>(nested.nodes()[k].parent)] + 1;
            if (base + nestedDepth[k] > Template::MAX_DEPTH)
                return Stop(pathForErrors,
                            fmt::format("template '{}': objects are nested deeper than {} levels",
                                        templatePath, Template::MAX_DEPTH));
        }
        // Nested node k becomes node offset + k. With 7 nodes so far, a nested parent index of 2
        // turns into 9; the nested root takes the given parent instead.
        const int offset = static_cast<int>(nodes_.size());
        const std::string rootName = rename.empty() ? nested.name() : rename;
        const std::string rootPath = parentPath + rootName;
        // Nested paths begin with the nested root's name, which is cut off and replaced:
        // "Flag/Sprite" inlined as "Goal" under Stage_01 becomes "Stage_01/Goal/Sprite".
        const std::size_t oldRootLength = nested.name().size();
        for (std::size_t k = 0; k < nested.nodes().size(); ++k) {
            const Template::Node& src = nested.nodes()[k];
            Template::Node node;
            node.name = k == 0 ? rootName : src.name;
            node.tag = src.tag;
            node.active = src.active;
            node.position = src.position;
            node.rotation = src.rotation;
            node.scale = src.scale;
            node.parent = k == 0 ? parent : src.parent + offset;
            node.path = rootPath + src.path.substr(oldRootLength);
            for (const Template::ComponentEntry& e : src.components) {
                Template::ComponentEntry c;
                c.type = e.type;
                c.prototype = e.type->Create();
                // An empty CloneMap will do, because Read leaves reference fields null and their
                // targets are held as indices in references. The copy is needed so that overrides
                // do not reach the cached template.
                e.type->CopyFields(*e.prototype, *c.prototype, CloneMap{});
                c.enabled = e.enabled;
                c.references = e.references;
                for (auto& r : c.references)
                    r.node += offset;
                node.components.push_back(std::move(c));
            }
            nodes_.push_back(std::move(node));
            depth_.push_back(base + nestedDepth[k]);
        }
        return true;
    }

    // Whether `more` objects still fit under MAX_OBJECTS.
    bool Room(std::size_t more, std::string_view where) {
        // Asked before nodes are appended, with the whole size of a nested template at once, so
        // the list does not outgrow the limit first.
        if (nodes_.size() + more <= static_cast<std::size_t>(Template::MAX_OBJECTS))
            return true;
        return Stop(where, fmt::format("the template would make more than {} objects (nested "
                                       "templates included)",
                                       Template::MAX_OBJECTS));
    }

    // "overrides": {"Goal": {...}, "Flag/Sprite": {...}}: component fields of the instance,
    // keyed by the component type, after the path of its object below the instance root.
    bool ApplyOverrides(const Json& overrides, int instanceRoot) {
        const std::string rootPath = NodeAt(instanceRoot).path;
        if (!overrides.is_object())
            return FailAt(
                rootPath,
                "overrides: " + fields::Expected("{\"ComponentType\": {fields}}", overrides));
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string& key = it.key();
            // Splits at the last slash: "Flag/Sprite" is the Sprite component of the child Flag,
            // and "Goal" leaves an empty path, which FindNode takes as the instance root.
            auto slash = key.rfind('/');
            std::string objectPath = slash == std::string::npos ? "" : key.substr(0, slash);
            std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
            std::string why;
            int node = FindNode(instanceRoot, objectPath, why);
            if (node < 0) {
                FailAt(rootPath, fmt::format("overrides: '{}': {}", key, why));
                continue;
            }
            const ComponentType* type = registry_.Find(typeName);
            // With several components of one type on the object, the first is the one overridden.
            int comp = type ? FindEntry(node, type) : -1;
            if (comp < 0) {
                FailAt(
                    NodeAt(node).path,
                    fmt::format("overrides: '{}': the object has no {} component", key, typeName));
                continue;
            }
            if (!it->is_object()) {
                FailAt(NodeAt(node).path,
                       fmt::format("overrides: '{}': {}", key,
                                   fields::Expected("an object of fields", *it)));
                continue;
            }
            ReadFields(*it, node, comp, /*isOverride=*/true);
        }
        return true;
    }

    int FindEntry(int node, const ComponentType* type) {
        auto& comps = NodeAt(node).components;
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (comps[i].type == type)
                return static_cast<int>(i);
        return -1;
    }

    bool ParseComponent(const Json& entry, int node, std::size_t position) {
        const std::string where = fmt::format("components[{}]", position);
        if (!entry.is_object())
            return FailAt(NodeAt(node).path,
                          where + ": " + fields::Expected("{\"type\": \"...\", fields}", entry));
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string())
            return FailAt(NodeAt(node).path, where + ": a component needs \"type\": \"TypeName\"");
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = registry_.Find(typeName);
        if (!type) {
            // The component may be the target of a reference, which would then be reported as a
            // second problem with the same cause.
            partsMissing_ = true;
            return FailAt(NodeAt(node).path,
                          fmt::format("{}: unknown component type '{}'{}", where, typeName,
                                      DidYouMean(typeName, registry_.names())));
        }
        Template::ComponentEntry c;
        c.type = type;
        c.prototype = type->Create();
        // Added before its fields are read, because ReadFields and the pending references find the
        // component by index.
        NodeAt(node).components.push_back(std::move(c));
        return ReadFields(entry, node, static_cast<int>(NodeAt(node).components.size()) - 1,
                          /*isOverride=*/false);
    }

    bool ReadFields(const Json& fieldsJson, int node, int comp, bool isOverride) {
        bool ok = true;
        for (auto it = fieldsJson.begin(); it != fieldsJson.end(); ++it) {
            Template::ComponentEntry& c = NodeAt(node).components[static_cast<std::size_t>(comp)];
            const ComponentType& type = *c.type;
            if (it.key() == "type" && !isOverride)
                continue;
            if (it.key() == "enabled") {
                if (!it->is_boolean())
                    ok = FailAt(NodeAt(node).path,
                                fmt::format("{}.enabled: {}", type.name(),
                                            fields::Expected("true or false", *it)));
                else
                    c.enabled = it->get<bool>();
                continue;
            }
            const FieldAdapter* field = type.FindField(it.key());
            if (!field) {
                std::vector<std::string> names;
                for (auto& f : type.fields())
                    names.push_back(f->name());
                ok = FailAt(NodeAt(node).path,
                            fmt::format("{}: unknown field '{}'{}", type.name(), it.key(),
                                        UnknownFieldHint(it.key(), names)));
                continue;
            }
            // A value given here replaces whatever the nested template set, references included.
            std::erase_if(c.references,
                          [&](const Template::Reference& r) { return r.field == field; });
            // These three outlast a call, so a value left by the field before would end up in this
            // one's message.
            index = -1;
            member.clear();
            error.clear();
            // Tells AddReference whose references Read is about to report. They wait in pending_,
            // and Resolve adds them to references after the old ones are gone.
            curNode_ = node;
            curComp_ = comp;
            if (!field->Read(*it, *c.prototype, *this))
                ok = FailField(node, type, *field, error);
        }
        return ok;
    }

    // A node by path below `base` ("" or "." is base itself), as Object::FindPath finds objects.
    int FindNode(int base, std::string_view path, std::string& why) const {
        if (path.empty() || path == ".")
            return base;
        int at = base;
        // Takes one name of the path per round. "Flag/Sprite" first finds Flag below base, then
        // Sprite below Flag; "Flag/" and "Flag//Sprite" fail on the empty name.
        while (true) {
            auto slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            if (part.empty()) {
                why = "empty name in the path";
                return -1;
            }
            int found = -1;
            // Children have higher indices than their parent, so the scan can start behind it.
            // Among siblings of one name the first in the list wins.
            for (std::size_t i = static_cast<std::size_t>(at) + 1; i < nodes_.size(); ++i)
                if (nodes_[i].parent == at && nodes_[i].name == part) {
                    found = static_cast<int>(i);
                    break;
                }
            if (found < 0) {
                std::vector<std::string> children;
                for (std::size_t i = static_cast<std::size_t>(at) + 1; i < nodes_.size(); ++i)
                    if (nodes_[i].parent == at)
                        children.push_back(nodes_[i].name);
                why = fmt::format("no object '{}' under '{}'{}", part,
                                  nodes_[static_cast<std::size_t>(at)].path,
                                  DidYouMean(part, children));
                return -1;
            }
            at = found;
            if (slash == std::string_view::npos)
                return at;
            path = path.substr(slash + 1);
        }
    }

    bool Resolve(const Pending& p) {
        const ComponentType& ownerType =
            *NodeAt(p.node).components[static_cast<std::size_t>(p.component)].type;
        index = p.element;
        auto fail = [&](std::string_view why) {
            return FailField(p.node, ownerType, *p.field,
                             fmt::format("reference '{}' does not resolve: {}", p.path, why));
        };
        std::string why;
        // Counted from the root of this file, wherever the owner sits. References inside an
        // inlined template were resolved when it was loaded and do not come this way; Inline
        // shifts their indices.
        int target = FindNode(0, p.path, why);
        if (target < 0)
            return fail(why);
        Template::Reference ref{p.field, p.element, target, -1};
        if (p.field->kind() == FieldKind::ComponentReference) {
            auto& comps = NodeAt(target).components;
            const ComponentType* wanted = nullptr;
            if (!p.type.empty()) {
                wanted = registry_.Find(p.type);
                if (!wanted)
                    return fail(fmt::format("unknown component type '{}'", p.type));
            }
            // Takes the first component that fits. With a type given, the first of that type must
            // be one the field accepts, or the reference fails at once; without one, unsuitable
            // components are passed over.
            for (std::size_t i = 0; i < comps.size() && ref.component < 0; ++i) {
                if (wanted && comps[i].type != wanted)
                    continue;
                if (!p.field->Accepts(*comps[i].prototype)) {
                    if (wanted)
                        return fail(fmt::format("a {} cannot be held by this field", p.type));
                    continue;
                }
                ref.component = static_cast<int>(i);
            }
            if (ref.component < 0)
                return fail(
                    wanted ? fmt::format("'{}' has no {} component", NodeAt(target).path, p.type)
                           : fmt::format("'{}' has no component this field can hold",
                                         NodeAt(target).path));
        }
        NodeAt(p.node).components[static_cast<std::size_t>(p.component)].references.push_back(ref);
        return true;
    }

    std::string source_;
    const ComponentRegistry& registry_;
    std::vector<Template::Node> nodes_;
    std::vector<int> depth_;  // of each node, the root at 1
    std::vector<Pending> pending_;
    int curNode_ = -1;
    int curComp_ = -1;
    std::vector<std::string> problems_;
    std::vector<std::string> refused_;  // nested templates that could not be read
    std::size_t unlisted_ = 0;
    bool stopped_ = false;       // reading ended early (see Stop)
    bool partsMissing_ = false;  // an object or component could not be read at all
};

// Writes a live tree as template JSON. As the FieldWriter it is also asked by the fields for their
// references, and root_ sets where the tree ends for those.
class TreeWriter final : public FieldWriter {
  public:
    explicit TreeWriter(const Object& root) : root_(root) {}

    Json Reference(const Object* object, const Component* component) const override {
        std::string path;
        const Object* at = object;
        // Climbs from the target to the root, putting each name in front: an object Sprite under
        // Flag gives "Flag/Sprite", and the root itself gives ".". The root's name is left out
        // because FindNode searches below the root. A null object ends up as null too.
        for (; at && at != &root_; at = at->parent())
            path = path.empty() ? at->name : at->name + "/" + path;
        if (!at)
            return nullptr;  // outside the tree
        Json ref = {{"ref", path.empty() ? "." : path}};
        if (component) {
            const ComponentType* type = ComponentRegistry::Global().FindFor(*component);
            // Write leaves such a component out, so a reference to it would not resolve on
            // loading.
            if (!type)
                return nullptr;
            ref["component"] = type->name();
        }
        return ref;
    }

    Json Write(const Object& o) const {
        Json j = {{"name", o.name}};
        // Object keys that hold their usual value are left out; the registered fields of
        // components further down are written whatever they hold.
        if (o.tag != "Untagged")
            j["tag"] = o.tag;
        if (!o.activeSelf())
            j["active"] = false;
        const Transform& t = o.transform();
        if (t.localPosition() != Vector3::Zero())
            j["position"] = fields::ValueCodec<Vector3>::Write(t.localPosition());
        if (t.localRotation() != 0.0f)
            j["rotation"] = fields::WriteFloat(t.localRotation());
        if (t.localScale() != Vector3::One()) {
            Vector3 s = t.localScale();
            // A depth of 1 is written as [x, y], which ReadScale reads back with z as 1.
            j["scale"] = s.z == 1.0f ? Json{fields::WriteFloat(s.x), fields::WriteFloat(s.y)}
                                     : fields::ValueCodec<Vector3>::Write(s);
        }
        Json comps = Json::array();
        for (auto& c : o.components()) {
            if (c->destroyed())
                continue;
            const ComponentType* type = ComponentRegistry::Global().FindFor(*c);
            if (!type) {
                log::Warn("ToTemplateJson: component {} on '{}' is not registered; left out",
                          DynamicTypeName(*c), o.name);
                continue;
            }
            Json entry = {{"type", type->name()}};
            if (!c->enabled())
                entry["enabled"] = false;
            for (auto& f : type->fields())
                entry[f->name()] = f->Write(*c, *this);
            comps.push_back(std::move(entry));
        }
        if (!comps.empty())
            j["components"] = std::move(comps);
        Json kids = Json::array();
        for (int i = 0; i < o.childCount(); ++i)
            if (!o.GetChild(i)->destroyed())
                kids.push_back(Write(*o.GetChild(i)));
        if (!kids.empty())
            j["children"] = std::move(kids);
        return j;
    }

  private:
    const Object& root_;
};

}  // namespace

Result<std::shared_ptr<const Template>> Template::TryParse(std::string_view text,
                                                           std::string source) {
    // The builder checks every value before using it; this is the backstop that keeps a refused
    // file from ever escaping as an exception.
    try {
        // source is copied and not moved, since the message below still needs it if Build throws.
        return TemplateBuilder(source).Build(text);
    } catch (const std::exception& e) {
        return Result<std::shared_ptr<const Template>>::Fail(
            fmt::format("{}: cannot be read: {}", source, e.what()));
    }
}

Result<std::shared_ptr<const Template>> Template::Parse(std::string_view text, std::string source) {
    auto result = TryParse(text, std::move(source));
    if (!result)
        log::Error("{}", result.error());
    return result;
}

// root serves twice: as the object to start at and as the end of the tree, so references to its
// parent or siblings are written as null.
Json ToTemplateJson(const Object& root) {
    return TreeWriter(root).Write(root);
}

}  // namespace engine
