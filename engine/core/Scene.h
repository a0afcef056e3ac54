#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

// Per-scene state of a layer above core (the physics world): made on first use by
// Scene::Module<T>(), which constructs T from the scene, and destroyed with the scene after
// every object is gone.
class SceneModule {
  public:
    virtual ~SceneModule() = default;
};

// The game's single scene: the object tree, time, routines, the frame loop that drives them,
// and the modules of the layers above (the physics world). One frame (RunFrame), each step's
// frame systems in their declared FrameOrder:
//   1. frame systems' BeginFrame (input, pause and resume notifications, UI events, services)
//   2. fixed steps while the accumulator allows: FixedUpdate hooks, then the frame systems'
//      FixedStep (physics: one step, then the queued trigger and contact events)
//   3. Update hooks, in the order the components were added
//   4. routines that are due resume, in the order they were started
//   5. frame systems' Animate (animators)
//   6. frame systems' Render
//   7. deferred destroys
class Scene {
  public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The scene being run; there is at most one at a time.
    static Scene* Current();

    Object* CreateObject(std::string name, Object* parent = nullptr);
    // An object outside the scene's tree: components can be added and fields set without any hook
    // running. Attach puts it in the tree, where Awake and OnEnable run in hierarchy order.
    std::unique_ptr<Object> CreateDetached(std::string name);
    Object* Attach(std::unique_ptr<Object> object, Object* parent = nullptr);

    // Deferred to the end of the frame.
    void Destroy(Object* object);
    void Destroy(Component* component);
    // At once: OnDisable and OnDestroy run now and the object leaves the tree. Its memory stays
    // valid until the end of the frame, so callers further up the stack may still look at it.
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // A root object by name, or a path below one ("Canvas/Lobby/Start").
    Object* Find(std::string_view path) const;

    // First component of type T in hierarchy order whose object is active and which is enabled
    // (with includeInactive: any).
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& root : roots_) {
            T* found = nullptr;
            root->VisitHierarchy(includeInactive, [&](const Object& o) {
                for (auto& c : o.components())
                    if (auto* t = dynamic_cast<T*>(c.get()))
                        if (includeInactive || c->enabled()) {
                            found = t;
                            return false;
                        }
                return true;
            });
            if (found)
                return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : roots_)
            for (T* t : root->GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || static_cast<Component*>(t)->enabled())
                    out.push_back(t);
        return out;
    }

    Time time;
    RoutineScheduler& routines() { return routines_; }

    // The scene's module of type T, made from the scene on first use.
    template <typename T>
    T& Module() {
        static const char key = 0;
        for (auto& [k, m] : modules_)
            if (k == &key)
                return static_cast<T&>(*m);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        modules_.emplace_back(&key, std::move(made));
        return ref;
    }

    // Frame systems run in the order of their FrameOrder (FrameSystem.h), not in the order they
    // join. One that joins during a step takes part in it when its place comes after the system
    // being called, else from the next step on. Adding a system twice, or removing one that is
    // not there, does nothing.
    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    const std::vector<FrameSystem*>& systems() const { return systems_; }

    // Runs one frame that took rawDelta seconds of real time.
    void RunFrame(double rawDelta);

    // Delivered to every awake component.
    void NotifyApplicationPause(bool paused);
    // Application quit: OnApplicationQuit hooks and quit listeners run once; the loop should end.
    void Quit();
    bool quitting() const { return quitting_; }
    // True while the scene destroys everything on its way out.
    bool tearingDown() const { return tearingDown_; }

    int NextInstanceId() { return ++lastInstanceId_; }

  private:
    friend class Object;
    friend class Component;

    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void CompactComponents();
    void ProcessDestroyQueue();
    void SweepDestroyed();
    void FlushGraveyard();
    std::vector<std::unique_ptr<Object>>& ContainerOf(Object& o);
    template <typename Call>
    void EachSystem(Call call);

    RoutineScheduler routines_{time};
    // Destroyed last, newest first, once every object is gone.
    std::vector<std::pair<const void*, std::unique_ptr<SceneModule>>> modules_;
    std::vector<std::unique_ptr<Object>> roots_;
    // Every component in the order it was added; destroyed ones leave a null until compaction.
    std::vector<Component*> components_;
    bool componentsDirty_ = false;
    int iterating_ = 0;
    std::vector<Object*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    bool batching_ = false;
    std::vector<std::vector<std::unique_ptr<Object>>*> sweep_;
    // In FrameOrder; systemCursor_ is the index of the system being called during a step.
    std::vector<FrameSystem*> systems_;
    std::size_t systemCursor_ = 0;
    bool inSystemStep_ = false;
    int lastInstanceId_ = 0;
    bool quitting_ = false;
    bool tearingDown_ = false;
};

// Shorthands for the current scene, as components use them.
inline void Destroy(Object* o) {
    Scene::Current()->Destroy(o);
}
inline void Destroy(Component* c) {
    Scene::Current()->Destroy(c);
}
inline void DestroyImmediate(Object* o) {
    Scene::Current()->DestroyImmediate(o);
}
inline void DestroyImmediate(Component* c) {
    Scene::Current()->DestroyImmediate(c);
}

}  // namespace engine
