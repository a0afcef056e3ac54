/*
 * Owns the object tree and runs each frame over it, from frame systems through component hooks and
 * routines to destruction. Components are also kept in one flat list, which the hook loops walk by
 * index; a destroyed one leaves a null there, so the indices hold until compaction. Destruction
 * has two stages: first the hooks run and the target is marked and unlinked, then its memory waits
 * in a graveyard until the frame ends. Queued destroys have to be processed before the graveyard
 * is flushed, since a queued pointer may refer to something already lying there.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Scene* g_current = nullptr;
}

Scene::Scene() {
    // Only reported: the newer scene still becomes the current one, which is why the destructor
    // clears g_current only if it points to itself.
    if (g_current)
        log::Error("a second Scene was created while one is running");
    g_current = this;
    Application::NotifySceneStarted();
}

Scene::~Scene() {
    tearingDown_ = true;
    // Roots created by hooks during this loop are picked up by it too, and the modules still exist
    // while the hooks run.
    while (!roots_.empty())
        DestroyImmediate(roots_.back().get());
    // Frees the memory before the modules go, so destructors of objects and components can still
    // reach them.
    FlushGraveyard();
    // A module that asked for another one in its constructor was added after it, so popping from
    // the back destroys the dependent one first.
    while (!modules_.empty())
        modules_.pop_back();
    if (g_current == this)
        g_current = nullptr;
}

Scene* Scene::Current() {
    return g_current;
}

Object* Scene::CreateObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    raw->parent_ = parent;
    raw->attached_ = parent ? parent->attached_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    // Comes after linking, so hooks that run on activation already find the object in the tree.
    raw->RefreshActivation();
    return raw;
}

std::unique_ptr<Object> Scene::CreateDetached(std::string name) {
    return std::make_unique<Object>(*this, std::move(name));
}

Object* Scene::Attach(std::unique_ptr<Object> object, Object* parent) {
    Object* raw = object.get();
    raw->parent_ = parent;
    bool attached = parent ? parent->attached_ : true;
    // The flag has to reach the whole subtree, inactive objects too, before activation is
    // refreshed. It stays false when the new parent is itself detached.
    raw->VisitHierarchy(true, [&](const Object& o) {
        const_cast<Object&>(o).attached_ = attached;
        return true;
    });
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    raw->RefreshActivation();
    return raw;
}

std::vector<std::unique_ptr<Object>>& Scene::ContainerOf(Object& o) {
    return o.parent_ ? o.parent_->children_ : roots_;
}

// "Canvas/Lobby/Start" looks for a root "Canvas", then for "Lobby/Start" below it. If several
// roots share the name, the next one is tried when the rest of the path is not found.
Object* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != rootName || r->destroyed_)
            continue;
        if (slash == std::string_view::npos)
            return r.get();
        if (Object* o = r->FindPath(path.substr(slash + 1)))
            return o;
    }
    return nullptr;
}

// Only queues the object: it is not disabled, so its hooks can still run this frame. The pending
// mark keeps a repeated request out of the queue.
void Scene::Destroy(Object* object) {
    if (!object || object->destroyed_ || object->pendingDestroy_)
        return;
    object->pendingDestroy_ = true;
    destroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_)
        return;
    // The same component may be queued twice; DestroyImmediate ignores the second entry because
    // destroyed_ is set by then.
    destroyComponents_.push_back(component);
}

void Scene::DestroyImmediate(Object* object) {
    if (!object || object->destroyed_)
        return;
    // Mark the whole subtree first so that hooks see it as gone and cannot destroy it twice.
    object->VisitHierarchy(true, [](const Object& o) {
        auto& mo = const_cast<Object&>(o);
        mo.destroyed_ = true;
        // From here on a Ref to one of these objects reads as null, even inside the hooks below.
        if (mo.token_)
            mo.token_->alive = false;
        return true;
    });
    // OnDisable for every enabled component, parents first; their routines stop.
    std::vector<Object*> subtree;
    // Hooks may change the child lists, so the passes below walk a copy. Its pointers stay valid
    // because destroyed objects wait in the graveyard.
    object->VisitHierarchy(true, [&](const Object& o) {
        subtree.push_back(const_cast<Object*>(&o));
        return true;
    });
    for (Object* o : subtree) {
        o->activeInHierarchy_ = false;
        std::vector<Component*> comps;
        for (auto& c : o->components_)
            comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->live_)
                continue;
            // Cleared before the hook, so a destroy made from inside OnDisable does not run
            // OnDisable again.
            c->live_ = false;
            routines_.StopAll(c);
            c->OnDisable();
        }
    }
    // A separate pass, so the subtree's components have been through OnDisable before the first
    // OnDestroy. Component tokens die here, so a Ref to a component still works during OnDisable.
    for (Object* o : subtree) {
        std::vector<Component*> comps;
        for (auto& c : o->components_)
            comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroyed_)
                continue;
            c->destroyed_ = true;
            if (c->token_)
                c->token_->alive = false;
            // A component that never woke goes without an OnDestroy call.
            if (c->awake_)
                c->OnDestroy();
            UnregisterComponent(c);
        }
    }
    auto& from = ContainerOf(*object);
    if (batching_) {
        // Many objects go at once: each container is swept once when the batch ends.
        if (std::find(sweep_.begin(), sweep_.end(), &from) == sweep_.end())
            sweep_.push_back(&from);
        return;
    }
    // A detached object is in no list: the search fails and its memory stays with whoever holds
    // it.
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == object; });
    if (it != from.end()) {
        graveyard_.push_back(std::move(*it));
        from.erase(it);
    }
}

void Scene::SweepDestroyed() {
    auto sweep = std::move(sweep_);
    sweep_.clear();
    for (auto* container : sweep) {
        // Survivors keep their order: from A, B, C, D with B and D destroyed, A and C stay and the
        // other two go to the graveyard.
        auto gone = std::stable_partition(container->begin(), container->end(),
                                          [](const auto& o) { return !o->destroyed_; });
        for (auto it = gone; it != container->end(); ++it)
            graveyard_.push_back(std::move(*it));
        container->erase(gone, container->end());
    }
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || component->destroyed_)
        return;
    Object& o = *component->object_;
    bool wasLive = component->live_;
    // Marked before the hooks, so destroying the same component again from one of them returns at
    // the top.
    component->destroyed_ = true;
    if (component->token_)
        component->token_->alive = false;
    if (wasLive) {
        component->live_ = false;
        routines_.StopAll(component);
        component->OnDisable();
    }
    if (component->awake_)
        component->OnDestroy();
    UnregisterComponent(component);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](auto& p) { return p.get() == component; });
    if (it != o.components_.end()) {
        componentGraveyard_.push_back(std::move(*it));
        o.components_.erase(it);
    }
}

void Scene::RegisterComponent(Component* c) {
    c->sceneIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
}

void Scene::UnregisterComponent(Component* c) {
    // Needed even after a destroy has stopped them, since OnDisable or OnDestroy may have started
    // new routines.
    routines_.StopAll(c);
    if (c->sceneIndex_ >= 0 && c->sceneIndex_ < static_cast<int>(components_.size()) &&
        components_[static_cast<std::size_t>(c->sceneIndex_)] == c) {
        // Nulled, not erased, so a loop walking the list by index neither skips nor repeats a
        // component.
        components_[static_cast<std::size_t>(c->sceneIndex_)] = nullptr;
        componentsDirty_ = true;
    }
    c->sceneIndex_ = -1;
}

void Scene::CompactComponents() {
    if (!componentsDirty_ || iterating_ > 0)
        return;
    // Slides the survivors down in order: A, null, B, null, C becomes A, B, C with indices 0, 1,
    // 2.
    std::size_t w = 0;
    for (Component* c : components_) {
        if (!c)
            continue;
        c->sceneIndex_ = static_cast<int>(w);
        components_[w++] = c;
    }
    components_.resize(w);
    componentsDirty_ = false;
}

void Scene::AddSystem(FrameSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end())
        return;
    // After every system of the same or an earlier place: equals keep the order they joined in.
    auto at = std::upper_bound(
        systems_.begin(), systems_.end(), system->frameOrder(),
        [](FrameOrder order, const FrameSystem* s) { return order < s->frameOrder(); });
    // With places 1, 2, 2, 3, a new 2 goes in at index 3. If the cursor was at 3, the system being
    // called moves to 4 and the cursor follows.
    const auto index = static_cast<std::size_t>(at - systems_.begin());
    systems_.insert(at, system);
    // Joining ahead of the system being called: the running step goes on with the next one.
    if (inSystemStep_ && index <= systemCursor_)
        ++systemCursor_;
}

void Scene::RemoveSystem(FrameSystem* system) {
    auto at = std::find(systems_.begin(), systems_.end(), system);
    if (at == systems_.end())
        return;
    // With the cursor at 2, removing index 2 moves the next system into that slot; the cursor
    // drops to 1 and the loop's increment returns it to 2.
    const auto index = static_cast<std::size_t>(at - systems_.begin());
    systems_.erase(at);
    // Leaving at or ahead of the system being called: no system is skipped or called twice.
    if (inSystemStep_ && index <= systemCursor_)
        --systemCursor_;
}

template <typename Call>
void Scene::EachSystem(Call call) {
    // Steps do not nest (a system never runs a frame), so one cursor serves. It may step below
    // 0 (wrapping) when the first system leaves during its own call; the increment brings it back.
    struct Step {
        bool& on;
        explicit Step(bool& flag) : on(flag) { on = true; }
        ~Step() { on = false; }
    } step(inSystemStep_);
    // The size is read again on each pass, because systems may join or leave during a call.
    for (systemCursor_ = 0; systemCursor_ < systems_.size(); ++systemCursor_)
        call(*systems_[systemCursor_]);
}

void Scene::RunFrame(double rawDelta) {
    time.BeginFrame(rawDelta);

    EachSystem([this](FrameSystem& s) { s.BeginFrame(*this); });

    int steps = time.TakeFixedSteps();
    if (steps > 0) {
        float frameDelta = time.deltaTime;
        time.inFixedStep = true;
        // Hooks that read deltaTime get the step length here. With a 0.02 step in a 0.05 frame,
        // FixedUpdate sees 0.02 and Update sees 0.05 again.
        time.deltaTime = time.fixedDeltaTime;
        for (int s = 0; s < steps; ++s) {
            ++iterating_;
            // Counted anew for each step, so a component added during one step joins in the next.
            const std::size_t n = components_.size();
            for (std::size_t i = 0; i < n; ++i) {
                Component* c = components_[i];
                if (c && c->live_)
                    c->FixedUpdate();
            }
            --iterating_;
            EachSystem(
                [this](FrameSystem& system) { system.FixedStep(*this, time.fixedDeltaTime); });
        }
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
    }

    ++iterating_;
    // Components added by an Update hook lie past n and wait for the next frame. Indexing also
    // survives the list being reallocated as it grows.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_)
            c->Update();
    }
    --iterating_;

    routines_.Tick();

    EachSystem([this](FrameSystem& s) { s.Animate(*this); });
    EachSystem([this](FrameSystem& s) { s.Render(*this); });

    // Must come before the flush: a queued target may have been destroyed at once earlier in the
    // frame, and its destroyed_ mark is still read here.
    ProcessDestroyQueue();
    FlushGraveyard();
}

void Scene::ProcessDestroyQueue() {
    // Destroys requested by OnDestroy hooks of this batch are handled in the same frame.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moved to a local, because hooks may queue more components while the loop runs; those
        // wait for the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps)
            DestroyImmediate(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        // Destroyed objects leave their parents' lists in one sweep per list, so destroying N
        // siblings costs O(N), not O(N^2). Until the sweep they stay listed, marked destroyed.
        batching_ = true;
        for (Object* o : objs)
            DestroyImmediate(o);
        batching_ = false;
        SweepDestroyed();
    }
}

void Scene::FlushGraveyard() {
    CompactComponents();
    // Freeing may run destructors that queue nothing; objects go after their components.
    componentGraveyard_.clear();
    graveyard_.clear();
}

void Scene::NotifyApplicationPause(bool paused) {
    ++iterating_;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Tests awake_, not live_, so disabled components are told as well.
        if (c && c->awake_ && !c->destroyed_)
            c->OnApplicationPause(paused);
    }
    --iterating_;
}

void Scene::Quit() {
    if (quitting_)
        return;
    // Set before the hooks, so a hook that calls Quit again returns at once.
    quitting_ = true;
    ++iterating_;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->awake_ && !c->destroyed_)
            c->OnApplicationQuit();
    }
    --iterating_;
    Application::NotifyQuit();
}

}  // namespace engine
