#pragma once

#include <memory>

class b2World;

namespace engine {

class Scene;

// The scene's 2D physics world over Box2D. Gravity (0, -9.81).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // One fixed step of dt seconds: pushes moved objects to their bodies, steps the world and
    // pulls the bodies' poses back into their objects.
    void Step(float dt);
    // Delivers the trigger and contact events queued during the step.
    void DispatchEvents();

    b2World& world() { return *world_; }

private:
    Scene& scene_;
    std::unique_ptr<b2World> world_;
};

}  // namespace engine
