/*
 * Builds a detached tree of objects, from a template's node list or from a live object, and
 * attaches its root to the scene as the last step. Both ways take two passes: objects and
 * components are created first, and references are set afterwards, since one may point to
 * something created later. Build finds targets by node and component index, while Cloner looks
 * them up in a CloneMap. The public overloads only choose the way and whether the root gets a
 * world pose.
 */
#include "engine/assets/Instantiate.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// World values for the root alone. Scale is not part of it, so the root keeps the local scale it
// was given.
struct Pose {
    Vector3 position;
    float rotation;
};

// World pose -> local values under the parent the root is about to get.
void ApplyPose(Object& root, const std::optional<Pose>& pose, Object* parent) {
    // Without a pose the root keeps the local values it was built with, which then count relative
    // to the new parent.
    if (!pose)
        return;
    if (parent) {
        root.transform().SetLocalPosition(
            parent->transform().InverseTransformPoint(pose->position));
        // Local rotation is the difference of the world ones: 90 wanted under a parent at 30 gives
        // 60.
        root.transform().SetLocalRotation(pose->rotation - parent->transform().rotation());
    } else {
        root.transform().SetLocalPosition(pose->position);
        root.transform().SetLocalRotation(pose->rotation);
    }
}

// Picks the parent's scene, or the current one when there is no parent. Null comes back with the
// error already logged, so callers just stop; what serves only the message.
Scene* SceneFor(Object* parent, const char* what) {
    if (parent && parent->destroyed()) {
        log::Error("Instantiate {}: the parent '{}' is destroyed", what, parent->name);
        return nullptr;
    }
    Scene* scene = parent ? &parent->scene() : Scene::Current();
    if (!scene)
        log::Error("Instantiate {}: there is no scene", what);
    return scene;
}

Object* Build(const Template& source, Object* parent, const std::optional<Pose>& pose) {
    Scene* scene = SceneFor(parent, source.source().c_str());
    if (!scene)
        return nullptr;
    const auto& nodes = source.nodes();
    // Both vectors run parallel to nodes, so the indices stored in the template find the live
    // objects and components directly.
    std::vector<Object*> objects(nodes.size(), nullptr);
    std::vector<std::vector<Component*>> components(nodes.size());
    std::unique_ptr<Object> root;
    // An empty map returns every pointer unchanged. The template's own references are set by the
    // second pass, not by this copy.
    const CloneMap none;

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Template::Node& node = nodes[i];
        std::unique_ptr<Object> o = scene->CreateDetached(node.name);
        o->tag = node.tag;
        o->transform().SetLocalPosition(node.position);
        o->transform().SetLocalRotation(node.rotation);
        o->transform().SetLocalScale(node.scale);
        if (!node.active)
            o->SetActive(false);
        for (const Template::ComponentEntry& entry : node.components) {
            std::unique_ptr<Component> c = entry.type->Create();
            entry.type->CopyFields(*entry.prototype, *c, none);
            if (!entry.enabled)
                c->SetEnabled(false);
            // One push per entry keeps components[i][k] in step with node.components[k], which the
            // second pass relies on.
            components[i].push_back(o->AttachComponent(std::move(c)));
        }
        // Must be read before the moves below empty o; the object itself stays at the same
        // address.
        objects[i] = o.get();
        // Node 0 is the root and is held back, so the tree stays detached until the end. Any other
        // node must come after its parent in the list, or the parent's slot would still be null
        // here.
        if (i == 0)
            root = std::move(o);
        else
            scene->Attach(std::move(o), objects[static_cast<std::size_t>(node.parent)]);
    }
    // Every object exists now, so every reference has its target.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t k = 0; k < nodes[i].components.size(); ++k)
            for (const Template::Reference& r : nodes[i].components[k].references) {
                auto target = static_cast<std::size_t>(r.node);
                // A negative component index means the reference names the object itself. Node 2
                // with component 1 gives components[2][1].
                Component* comp = r.component >= 0
                                      ? components[target][static_cast<std::size_t>(r.component)]
                                      : nullptr;
                r.field->Assign(*components[i][k], r.element, objects[target], comp);
            }
    // Comes before Attach, so the root is already in place when it enters the scene.
    ApplyPose(*root, pose, parent);
    return scene->Attach(std::move(root), parent);
}

// Walks up the parents and puts each name in front, giving for example "Root/Arm/Hand".
std::string PathOf(const Object& o) {
    std::string path = o.name;
    for (const Object* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

// Copies one tree: CopyTree first, then CopyFields once. The map and the list hold raw pointers
// into the tree CopyTree returns, so the caller must keep that tree alive until CopyFields is
// done.
class Cloner {
  public:
    explicit Cloner(const ComponentRegistry& registry) : registry_(registry) {}

    std::unique_ptr<Object> CopyTree(const Object& original) {
        Scene& scene = original.scene();
        std::unique_ptr<Object> o = scene.CreateDetached(original.name);
        Object* raw = o.get();
        map_.Add(original, *raw);
        o->tag = original.tag;
        o->transform().SetLocalPosition(original.transform().localPosition());
        o->transform().SetLocalRotation(original.transform().localRotation());
        o->transform().SetLocalScale(original.transform().localScale());
        if (!original.activeSelf())
            o->SetActive(false);
        for (auto& c : original.components()) {
            if (c->destroyed())
                continue;
            const ComponentType* type = registry_.FindFor(*c);
            if (!type) {
                log::Error(
                    "Instantiate: component {} on '{}' is not registered, so it is not "
                    "copied",
                    DynamicTypeName(*c), PathOf(original));
                // Without this entry Map would return the original component, and the copy would
                // point back into the source tree.
                map_.Drop(*c);
                continue;
            }
            std::unique_ptr<Component> copy = type->Create();
            if (!c->enabled())
                copy->SetEnabled(false);
            Component* attached = o->AttachComponent(std::move(copy));
            map_.Add(*c, *attached);
            // Fields have to wait: a component on the first child may refer to the second child,
            // which has no copy yet.
            copies_.push_back({c.get(), attached, type});
        }
        for (int i = 0; i < original.childCount(); ++i) {
            const Object& child = *original.GetChild(i);
            // The recursion finishes a child's whole subtree before attaching it to raw, which is
            // itself still detached.
            if (!child.destroyed())
                scene.Attach(CopyTree(child), raw);
        }
        return o;
    }

    // Fields last, once the map knows every copy.
    void CopyFields() {
        for (const Copy& c : copies_)
            c.type->CopyFields(*c.from, *c.to, map_);
    }

  private:
    // A pair whose fields are still to be copied, with the type already found so that CopyFields
    // needs no second lookup.
    struct Copy {
        const Component* from;
        Component* to;
        const ComponentType* type;
    };
    const ComponentRegistry& registry_;
    CloneMap map_;
    std::vector<Copy> copies_;
};

Object* Clone(const Object& original, Object* parent, const std::optional<Pose>& pose) {
    if (original.destroyed()) {
        log::Error("Instantiate: '{}' is destroyed and cannot be copied", original.name);
        return nullptr;
    }
    // Called for its checks and error message only; the copy is created and attached in the
    // original's scene.
    if (!SceneFor(parent, "(copy)"))
        return nullptr;
    Cloner cloner(ComponentRegistry::Global());
    std::unique_ptr<Object> root = cloner.CopyTree(original);
    cloner.CopyFields();
    ApplyPose(*root, pose, parent);
    // Attaching after the traversal means that a copy placed under its own original is not walked
    // and copied again.
    return original.scene().Attach(std::move(root), parent);
}

}  // namespace

Object* Instantiate(const Template& source, Object* parent) {
    return Build(source, parent, std::nullopt);
}

Object* Instantiate(const Template& source, Vector3 position, float rotation, Object* parent) {
    return Build(source, parent, Pose{position, rotation});
}

Object* Instantiate(const TemplateRef& source, Object* parent) {
    auto t = source.Load();
    return t ? Build(*t, parent, std::nullopt) : nullptr;
}

Object* Instantiate(const TemplateRef& source, Vector3 position, float rotation, Object* parent) {
    auto t = source.Load();
    return t ? Build(*t, parent, Pose{position, rotation}) : nullptr;
}

Object* Instantiate(const Object& original, Object* parent) {
    return Clone(original, parent, std::nullopt);
}

// Position and rotation are world values even under a parent; ApplyPose converts them.
Object* Instantiate(const Object& original, Vector3 position, float rotation, Object* parent) {
    return Clone(original, parent, Pose{position, rotation});
}

}  // namespace engine
