#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A simulated body. Colliders on its object and on descendants without a Rigidbody2D of their
// own ride on it. The Box2D body exists while the component is enabled (object active): it is
// made in OnEnable and destroyed in OnDisable, so a deactivated object takes no part in
// physics and a reactivated one starts at rest where its transform is.
//
// The public fields are the serialised settings, read when the body is made; at run time use
// the setters, which also update the body. Bodies never sleep (see PhysicsWorld).
class Rigidbody2D : public Component {
  public:
    // Masses below this are raised to it: Box2D needs a positive mass.
    static constexpr float MIN_MASS = 1e-4f;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // The body's mass whatever the size of its colliders.
    float mass = 1.0f;
    // Box2D damping, in 1/s: velocity shrinks by 1 / (1 + dt * drag) each step.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;

    void SetBodyType(RigidbodyType2D type);
    void SetMass(float value);
    void SetLinearDrag(float value);
    void SetAngularDrag(float value);
    void SetGravityScale(float value);
    void SetFixedRotation(bool value);

    // Without a body (component disabled) the velocity is kept and given to the next body.
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // A force accumulates until the next physics step, which applies and clears it; an impulse
    // changes the velocity at once. Only dynamic bodies respond; without a body it is ignored.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    // The body's pose (the transform's while there is no body).
    Vector2 position() const;
    float rotation() const;  // degrees

    bool hasBody() const { return record_.body != nullptr; }

    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class Collider2D;
    friend class PhysicsWorld;

    void CreateBody();
    void DestroyBody();
    // The colliders set the shape; the mass stays ours.
    void ApplyMass();

    PhysicsBody record_;
    Vector2 pendingVelocity_;
};

}  // namespace engine
