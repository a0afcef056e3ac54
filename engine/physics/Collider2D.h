#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsBody.h"

class b2Fixture;
class b2Shape;

namespace engine {

class Rigidbody2D;

// One piece of a collider as the physics world holds it, in world units: a circle, a closed
// polygon or an open chain of edges (radius: their skin, 0 for none).
struct ColliderShape {
    enum class Kind { Circle, Polygon, Edge };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;  // polygon corners or edge ends; a circle's centre
    float radius = 0.0f;
};

// Base of the collider shapes. A collider rides on the Rigidbody2D of its object or of the
// nearest ancestor that has an enabled one; without any it makes its own static body at its
// object. Its Box2D fixtures exist while the component is enabled (object active).
//
// Shapes are scaled by the object's world scale and placed relative to the body, as the
// transforms stand when the fixtures are built (on enable, or a change through a setter or
// Rebuild). Moving a child collider's object relative to its body's object takes effect on the
// next Rebuild; reparenting it under another body, on its next enable.
//
// Box2D never makes a contact between two bodies of which neither is dynamic, not even a
// sensor contact: a trigger that must see static lines sits on a dynamic Rigidbody2D with
// gravity scale 0.
//
// The public fields are the serialised settings; at run time change them with the setters.
class Collider2D : public Component {
  public:
    // Bounces happen only when the speed along the contact normal exceeds this. Box2D's 1 m/s
    // would kill every bounce of a runner moving at about 1 unit/s; at 0.25 any hit steeper than
    // about 15 degrees keeps its bounce, while a body resting under gravity (which gains
    // 9.81 x 0.02 = 0.2 units/s a step) settles instead of buzzing.
    static constexpr float RESTITUTION_THRESHOLD = 0.25f;

    bool isTrigger = false;
    Vector2 offset;
    float friction = 0.4f;
    float bounciness = 0.0f;
    // The normal speed below which a contact does not bounce. Box2D takes the lower of the two
    // colliders' thresholds: a body with a high one is caught only by surfaces that have a high
    // one too, and still bounces off those with the default.
    float bounceThreshold = RESTITUTION_THRESHOLD;
    // Collision filtering: two colliders meet (touch or overlap) only when each one's category
    // bits meet the other's mask. Queries filter by category too.
    int categoryBits = 0x0001;
    int maskBits = 0xFFFF;

    // Switching the trigger flag rebuilds the fixtures: the old contacts end (a trigger's exit
    // is delivered) and new ones begin on the next step.
    void SetTrigger(bool trigger);
    // Values are 16-bit masks; contacts are re-checked on the next step.
    void SetFilter(int category, int mask);

    // The body this collider rides on, or null when it has its own static body or none yet.
    Rigidbody2D* attachedRigidbody() const;
    // True when Box2D reports a touching contact between the two (as of the last step).
    bool IsTouching(const Collider2D& other) const;
    int fixtureCount() const { return static_cast<int>(fixtures_.size()); }
    // The shapes of the fixtures where their body stands now (none while the collider has no
    // fixtures): what debug views draw, so they show what the physics sees.
    std::vector<ColliderShape> WorldShapes() const;

    // Rebuilds the fixtures from the current settings and transforms.
    void Rebuild();

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  protected:
    // Turns a shape described in the collider object's local units (offset included) into
    // Box2D shapes in the body's frame.
    class ShapeBuilder {
      public:
        ShapeBuilder(const ShapeBuilder&) = delete;
        ShapeBuilder& operator=(const ShapeBuilder&) = delete;
        ~ShapeBuilder();

        void AddCircle(Vector2 center, float radius);
        // Any simple polygon: convex ones of up to 8 points become one shape, others are cut
        // into triangles. Degenerate input is skipped with a warning.
        void AddPolygon(const std::vector<Vector2>& points);
        // One isolated two-sided edge per segment; radius 0 means Box2D's polygon skin.
        void AddEdges(const std::vector<Vector2>& points, float radius);

      private:
        friend class Collider2D;
        ShapeBuilder(const Collider2D& collider, const PhysicsBody& body);
        Vector2 Map(Vector2 local) const;
        float MapRadius(float r) const;
        void AddConvex(const Vector2* points, int count);

        const Collider2D& collider_;
        bool sameObject_;
        Vector2 scale_;
        Vector2 bodyPosition_;
        float bodyRotation_ = 0.0f;
        std::vector<std::unique_ptr<b2Shape>> shapes_;
    };

    virtual void BuildShapes(ShapeBuilder& builder) const = 0;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    Rigidbody2D* FindRigidbody() const;
    // Finds the body to ride on and builds the fixtures (called by the world before a step).
    void Attach();
    void Detach();
    void BuildFixtures();
    void DestroyFixtures();
    // The rigidbody's Box2D body is gone and took the fixtures with it.
    void BodyLost();

    PhysicsBody* body_ = nullptr;
    PhysicsBody ownBody_;
    std::vector<b2Fixture*> fixtures_;
    bool attachPending_ = false;
    // More than one fixture: the world counts contacts per collider pair so that a pair
    // begins and ends once however many fixtures touch.
    bool multiFixture_ = false;
    // Events about this collider waiting in the world's queues.
    int queuedEvents_ = 0;
};

}  // namespace engine
