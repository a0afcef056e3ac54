/*
 * Checks the path from JSON text to moving physics objects: parse a template, instantiate it,
 * clone the live object and run frames. The original and the clone share one scene and one floor,
 * so the same final checks apply to both.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

// A ball template dropped on a floor template: the physics components come from their
// registered fields, and the clone of a live ball behaves like the original.
TEST(EngineComponents, PhysicsComponentsLoadFromTemplatesAndClone) {
    // The component names in the JSON get their meaning from this registration, so it comes before
    // the templates are used.
    RegisterEngineComponents(ComponentRegistry::Global());
    auto ball = Template::Parse(R"({
        "name": "Ball", "position": [0, 1],
        "components": [
            {"type": "Rigidbody2D", "bodyType": "Dynamic", "mass": 2, "linearDrag": 0.5,
             "gravityScale": 1, "fixedRotation": true},
            {"type": "CircleCollider2D", "radius": 0.25, "bounciness": 0.8}
        ]})",
                                "ball.json");
    auto floor = Template::Parse(R"({
        "name": "Floor",
        "components": [
            {"type": "EdgeCollider2D", "points": [[-3, 0], [3, 0]], "edgeRadius": 0.02}
        ]})",
                                 "floor.json");
    // Stops the test here with the parse error, before value() is read below.
    ASSERT_TRUE(ball) << ball.error();
    ASSERT_TRUE(floor) << floor.error();

    Scene scene;
    Object* b = Instantiate(*ball.value());
    Instantiate(*floor.value());
    auto* body = b->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 2.0f);
    EXPECT_TRUE(body->fixedRotation);
    EXPECT_FLOAT_EQ(b->GetComponent<CircleCollider2D>()->bounciness, 0.8f);

    Object* copy = Instantiate(*b);
    // Moves the clone 1.5 aside, so two balls of radius 0.25 start clear of each other and still
    // above the floor, which spans -3 to 3.
    copy->transform().SetPosition({1.5f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody2D>()->linearDrag, 0.5f);
    EXPECT_FLOAT_EQ(copy->GetComponent<CircleCollider2D>()->radius, 0.25f);

    // With a bounciness of 0.8 the balls may still be moving at the end, so the bounds only place
    // them between floor and start.
    HeadlessRunner(scene).RunFrames(90);
    for (Object* o : {b, copy}) {
        SCOPED_TRACE(o->name);
        float y = o->transform().position().y;
        EXPECT_GT(y, 0.0f) << "rests on the floor instead of falling through";
        EXPECT_LT(y, 1.0f) << "fell under gravity";
    }
}
