#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// A scene object: name, tag, active flag, a transform, ordered children and components.
// Objects are owned by their parent, root objects by the scene. Create them with
// Scene::CreateObject or Instantiate; remove them with Scene::Destroy / DestroyImmediate.
class Object {
  public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag = "Untagged";

    Scene& scene() const { return scene_; }
    int GetInstanceID() const { return instanceId_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and attached to the scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    // Shared with every Ref to this object.
    const std::shared_ptr<LifeToken>& lifeToken() const {
        if (!token_)
            token_ = std::make_shared<LifeToken>(LifeToken{!destroyed_});
        return token_;
    }

    // Hierarchy.
    Object* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* GetChild(int index) const;
    Object* FindChild(std::string_view childName) const;
    // "A/B/C": a path of child names below this object.
    Object* FindPath(std::string_view path) const;
    int GetSiblingIndex() const;
    // True when this object comes before `other` in hierarchy order (parents before their
    // children, siblings in order, roots in scene order). Costs the two paths' sibling scans:
    // meant for tie-breaks among a few objects.
    bool IsBeforeInHierarchy(const Object& other) const;
    // Moves this object under newParent (null: to the scene root), keeping its world pose when
    // worldPositionStays. The object's activation follows its new parent.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Object* ancestor) const;

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // This object and its descendants in hierarchy order (parent before children, siblings in
    // order); inactive objects (and their subtrees) are skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const Object& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const Object& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }

    // Visits this object and its descendants in hierarchy order until fn returns false.
    // Returns false if the visit was cut short.
    template <typename Fn>
    bool VisitHierarchy(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy_)
            return true;
        if (!fn(*this))
            return false;
        for (auto& child : children_)
            if (!child->VisitHierarchy(includeInactive, fn))
                return false;
        return true;
    }

  private:
    friend class Scene;
    friend class Component;

    // Recomputes activeInHierarchy for this subtree and runs Awake/OnEnable/OnDisable.
    void RefreshActivation();
    void RefreshComponent(Component& c);
    bool ParentChainActive() const;

    Scene& scene_;
    int instanceId_;
    Transform transform_{*this};
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool attached_ = false;  // part of the scene's tree (false while a template is being built)
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    mutable std::shared_ptr<LifeToken> token_;
};

template <typename T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
