/*
 * Maintains the object tree and turns changes in it into component hooks. SetActive and SetParent
 * end in RefreshActivation, which recomputes the cached activeInHierarchy_ from the top down and
 * lets RefreshComponent call Awake, OnEnable or OnDisable where a component's state differs. Since
 * an object reads its parent's cached flag, the parent has to be refreshed first.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), instanceId_(scene.NextInstanceId()) {}

Object::~Object() = default;

Object* Object::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// The first match in sibling order wins when names repeat. Destroyed children are skipped here,
// though GetChild and GetSiblingIndex still count them.
Object* Object::FindChild(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name == childName && !c->destroyed_)
            return c.get();
    return nullptr;
}

Object* Object::FindPath(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        // "A/B" looks up "A", then "B" below it. An empty path yields this object, and a trailing
        // slash changes nothing.
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

int Object::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_.roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

namespace {
std::vector<int> HierarchyPath(const Object& o) {
    std::vector<int> path;
    for (const Object* p = &o; p; p = p->parent())
        path.push_back(p->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

bool Object::IsBeforeInHierarchy(const Object& other) const {
    // Paths compare lexicographically: {0, 2} comes before {0, 2, 1} because a prefix sorts first,
    // and both come before {1}.
    return HierarchyPath(*this) < HierarchyPath(other);
}

// An object counts as its own child, which is how SetParent also rejects an object as its own
// parent.
bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor)
            return true;
    return false;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_)
        return;
    activeSelf_ = active;
    RefreshActivation();
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (destroyed_ || newParent == parent_)
        return;
    if (newParent && newParent->IsChildOf(this)) {
        log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", name,
                   newParent->name);
        return;
    }
    if (newParent && &newParent->scene_ != &scene_)
        return;
    if (!attached_ && !parent_) {
        log::Error("SetParent: '{}' is detached; attach it with Scene::Attach", name);
        return;
    }
    Vector3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();

    auto& from = scene_.ContainerOf(*this);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; erasing a slot that still owned this object would
    // delete it in the middle of the call.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_.roots_).push_back(std::move(self));

    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        Vector3 ps = newParent ? newParent->transform_.lossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local scale 3. A zero parent scale keeps
        // the world value instead of dividing by zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.SetLocalScale(
            {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    bool nowAttached = newParent ? newParent->attached_ : true;
    if (nowAttached != attached_) {
        // Inactive objects must be included, as a detached subtree is inactive throughout. The
        // flags have to be set before RefreshActivation reads them.
        VisitHierarchy(true, [&](const Object& o) {
            const_cast<Object&>(o).attached_ = nowAttached;
            return true;
        });
    }
    RefreshActivation();
}

bool Object::ParentChainActive() const {
    return parent_ ? parent_->activeInHierarchy_ : true;
}

void Object::RefreshActivation() {
    activeInHierarchy_ = activeSelf_ && attached_ && !destroyed_ && ParentChainActive();
    // Hooks may add, remove or destroy components and children, or change activation again:
    // work on snapshots and let every step re-check the current state.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (destroyed_)
            return;
        RefreshComponent(*c);
    }
    std::vector<Object*> kids;
    kids.reserve(children_.size());
    for (auto& k : children_)
        kids.push_back(k.get());
    for (Object* k : kids) {
        if (destroyed_)
            return;
        // A child that a hook moved elsewhere was already refreshed by its own SetParent.
        if (k->parent_ == this)
            k->RefreshActivation();
    }
}

void Object::RefreshComponent(Component& c) {
    if (c.destroyed_)
        return;
    if (activeInHierarchy_) {
        if (!c.awake_) {
            // Set before the hook, so a nested refresh started from Awake cannot call it twice;
            // live_ follows the same pattern. Awake runs even for a disabled component, once its
            // object is active.
            c.awake_ = true;
            c.Awake();
            if (c.destroyed_ || !activeInHierarchy_)
                return;
        }
        if (c.enabled_ && !c.live_) {
            c.live_ = true;
            c.OnEnable();
            return;
        }
    }
    bool shouldLive = activeInHierarchy_ && c.enabled_;
    if (c.live_ && !shouldLive) {
        // Routines stop before the hook runs, so OnDisable already sees them as ended.
        c.live_ = false;
        scene_.routines().StopAll(&c);
        c.OnDisable();
    }
}

Component* Object::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Owner and id are in place before the scene or any hook sees the component. On an inactive
    // object, Awake waits for a later RefreshActivation.
    c->object_ = this;
    c->instanceId_ = scene_.NextInstanceId();
    components_.push_back(std::move(component));
    scene_.RegisterComponent(c);
    if (activeInHierarchy_)
        RefreshComponent(*c);
    return c;
}

}  // namespace engine
