#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Scene;
class Transform;
class Collider2D;
struct Collision2D;

// Base of every behaviour attached to an object. The scene calls the hooks; a component never
// calls its own hooks. A component is enabled (receives Update, runs routines) only while its own
// enabled flag is set and its object and the object's whole parent chain are active.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    int GetInstanceID() const { return instanceId_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // True between OnEnable and OnDisable: enabled, object active in hierarchy, awake.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }
    // Shared with every Ref to this component.
    const std::shared_ptr<LifeToken>& lifeToken() const {
        if (!token_)
            token_ = std::make_shared<LifeToken>(LifeToken{!destroyed_});
        return token_;
    }

    // Starts a timed routine owned by this component. It runs at once up to its first wait.
    // Starting on a component that is not enabled logs an error and returns none.
    RoutineHandle StartRoutine(Routine routine);
    // Ends the routine (if still running) and sets the handle to none.
    void StopRoutine(RoutineHandle& handle);
    bool IsRoutineRunning(const RoutineHandle& handle) const;

    template <typename T>
    T* GetComponent() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider2D& /*other*/) {}
    virtual void OnTriggerExit(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit(const Collision2D& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Object;
    friend class Scene;

    Object* object_ = nullptr;
    int instanceId_ = 0;
    int sceneIndex_ = -1;  // slot in the scene's update list
    bool enabled_ = true;
    bool awake_ = false;      // Awake has run
    bool live_ = false;       // OnEnable has run without a matching OnDisable
    bool destroyed_ = false;  // OnDestroy has run or is running
    mutable std::shared_ptr<LifeToken> token_;
};

}  // namespace engine

// Object's templates need Component complete; Component::GetComponent needs Object.
#include "engine/core/Object.h"
