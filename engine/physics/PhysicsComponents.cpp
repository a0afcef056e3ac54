/*
 * Gives the physics component types the names and field lists by which the registry knows them.
 * Each Register call pairs a type with a callback that fills a FieldList with member pointers
 * under string keys. The collider callbacks first run the shared ColliderFields template, so the
 * common settings have the same keys in all of them, and then add what is particular to their
 * shape.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// Fields every collider shares.
template <typename C>
void ColliderFields(FieldList<C>& f) {
    // For EdgeCollider2D these pointers have the type of a Collider2D member, since that class
    // declares the fields, so FieldList<C>::Add has to accept pointers to base-class members.
    f.Add("isTrigger", &C::isTrigger)
        .Add("offset", &C::offset)
        .Add("friction", &C::friction)
        .Add("bounciness", &C::bounciness)
        .Add("bounceThreshold", &C::bounceThreshold)
        .Add("categoryBits", &C::categoryBits)
        .Add("maskBits", &C::maskBits);
}
}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>("Rigidbody2D", [](FieldList<Rigidbody2D>& f) {
        // The body type goes by name, so a new RigidbodyType2D value needs its own pair here.
        f.AddEnum("bodyType", &Rigidbody2D::bodyType,
                  {{"Dynamic", RigidbodyType2D::Dynamic},
                   {"Kinematic", RigidbodyType2D::Kinematic},
                   {"Static", RigidbodyType2D::Static}})
            .Add("mass", &Rigidbody2D::mass)
            .Add("linearDrag", &Rigidbody2D::linearDrag)
            .Add("angularDrag", &Rigidbody2D::angularDrag)
            .Add("gravityScale", &Rigidbody2D::gravityScale)
            .Add("fixedRotation", &Rigidbody2D::fixedRotation);
    });
    registry.Register<CircleCollider2D>("CircleCollider2D", [](FieldList<CircleCollider2D>& f) {
        ColliderFields(f);
        f.Add("radius", &CircleCollider2D::radius);
    });
    registry.Register<BoxCollider2D>("BoxCollider2D", [](FieldList<BoxCollider2D>& f) {
        ColliderFields(f);
        f.Add("size", &BoxCollider2D::size);
    });
    registry.Register<PolygonCollider2D>("PolygonCollider2D", [](FieldList<PolygonCollider2D>& f) {
        ColliderFields(f);
        f.Add("points", &PolygonCollider2D::points);
    });
    registry.Register<EdgeCollider2D>("EdgeCollider2D", [](FieldList<EdgeCollider2D>& f) {
        ColliderFields(f);
        f.Add("points", &EdgeCollider2D::points).Add("edgeRadius", &EdgeCollider2D::edgeRadius);
    });
}

}  // namespace engine
