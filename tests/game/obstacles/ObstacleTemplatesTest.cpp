/*
 * Places each listed obstacle template at the origin and checks its parts as they come out of
 * instantiation. Art and Trigger reduce the sprites and the collider to axis-aligned bounding
 * rectangles in world space, and the test compares the two for position and size. The rest of a
 * case follows from casts of the obstacle to its more special types, so a template is also held to
 * the rules of the kind it turns out to be. The case table says what is expected, and one log
 * capture spans the whole loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/WaitHuman.h"
#include "game/obstacles/WaitZombie.h"
#include "game/obstacles/Charm.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Hazard.h"
#include "tests/game/obstacles/HazardKit.h"

// The shipped obstacle templates: each is its stage object with a trigger that lies on its art
// and covers most of it, and the counting forms show their count on a label.

using namespace hazard_test;

namespace {

// Starts inside out, so the first Add sets all four edges; Area has a meaning only after that.
struct Rect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Vector2 a, Vector2 b) {
        x0 = std::min(x0, a.x);
        y0 = std::min(y0, a.y);
        x1 = std::max(x1, b.x);
        y1 = std::max(y1, b.y);
    }
    float Area() const { return (x1 - x0) * (y1 - y0); }
    // A positive margin lets this rectangle stick out by that much on each side: with 0.01, an
    // edge at 1.005 still fits art ending at 1.0.
    bool Inside(const Rect& o, float margin) const {
        return x0 >= o.x0 - margin && y0 >= o.y0 - margin && x1 <= o.x1 + margin &&
               y1 <= o.y1 + margin;
    }
};

// The ground art: every sprite but the counter plate and the press's moving block.
Rect Art(engine::Object& root) {
    Rect r;
    for (auto* sprite : root.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        const std::string& name = sprite->sprite;
        // Press_Block is left out only on the object named Block; the same sprite on another
        // object counts as ground art.
        if (name == "Goal_Plate" || name == "Press_Rod" ||
            (name == "Press_Block" && sprite->object().name == "Block"))
            continue;
        // The atlas entry is needed for the pivot. A missing one fails the test, but the remaining
        // sprites are still measured.
        const engine::Sprite* s = sprite->atlas()->Find(name);
        EXPECT_NE(s, nullptr) << name;
        if (!s)
            continue;
        const Vector2 size = sprite->WorldSize();
        const Vector2 at = sprite->transform().position().XY();
        // The pivot is a fraction of the size: a 2 by 1 sprite at the origin with pivot (0.5, 0.5)
        // has its low corner at (-1, -0.5).
        const Vector2 low{at.x - s->pivot.x * size.x, at.y - s->pivot.y * size.y};
        r.Add(low, low + size);
    }
    return r;
}

Rect Trigger(engine::Collider2D& c) {
    Rect r;
    // Rotation and scale are not applied to the offset or the shape, so the result holds for
    // upright colliders at unit scale.
    const Vector2 at = c.transform().position().XY() + c.offset;
    if (auto* box = dynamic_cast<engine::BoxCollider2D*>(&c))
        r.Add(at - box->size * 0.5f, at + box->size * 0.5f);
    else if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(&c))
        r.Add(at - Vector2{circle->radius, circle->radius},
              at + Vector2{circle->radius, circle->radius});
    else if (auto* polygon = dynamic_cast<engine::PolygonCollider2D*>(&c))
        for (Vector2 p : polygon->points)
            r.Add(at + p, at + p);
    return r;
}

}  // namespace

TEST(ObstacleTemplates, EachHasItsObjectATriggerOnItsArtAndItsLabel) {
    struct Case {
        const char* name;
        ObstacleType type;
        bool trigger;
        bool counting;
    };
    // The two Parent forms count but have no collider of their own and carry the plain Obstacle
    // type; WaitZombie has neither trigger nor count.
    const Case cases[] = {
        {"Thorn", ObstacleType::Thorn, true, false},
        {"Thorn_Small", ObstacleType::Thorn, true, false},
        {"Thorn_Zombie", ObstacleType::Thorn, true, true},
        {"Thorn_Zombie_Parent", ObstacleType::Obstacle, false, true},
        {"SandMonster", ObstacleType::SandMonster, true, false},
        {"SandMonster_Zombie", ObstacleType::SandMonster, true, true},
        {"SandMonster_Zombie_Parent", ObstacleType::Obstacle, false, true},
        {"Press", ObstacleType::Press, true, false},
        {"Pit", ObstacleType::Fall, true, false},
        {"Pit_Zombie", ObstacleType::Fall, true, true},
        {"River", ObstacleType::FallRiver, true, false},
        {"River_Zombie", ObstacleType::FallRiver, true, true},
        {"Charm", ObstacleType::Charm, true, false},
        {"Stumble", ObstacleType::Stumble, true, false},
        {"WaitHuman", ObstacleType::WaitHuman, true, false},
        {"WaitZombie", ObstacleType::WaitZombie, false, false},
    };
    HazardScene s;
    engine::log::Capture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object* o = s.Place(c.name, {0, 0});
        ASSERT_NE(o, nullptr);
        auto* obstacle = o->GetComponent<ObjectRoot>();
        ASSERT_NE(obstacle, nullptr);
        EXPECT_EQ(obstacle->obstacleType, c.type);
        engine::Collider2D* collider = obstacle->collider();
        EXPECT_EQ(collider != nullptr, c.trigger);
        if (collider) {
            EXPECT_TRUE(collider->isTrigger);
            const Rect art = Art(*o), area = Trigger(*collider);
            EXPECT_TRUE(area.Inside(art, 0.01f))
                << "trigger " << area.x0 << "," << area.y0 << " – " << area.x1 << "," << area.y1
                << " art " << art.x0 << "," << art.y0 << " – " << art.x1 << "," << art.y1;
            // Both areas are of bounding rectangles, gaps included: art of 2 by 1 needs a trigger
            // rectangle above 0.7.
            EXPECT_GT(area.Area(), 0.35f * art.Area());
        }
        // Looked at before the Reset below, so the hidden blood is the state the template itself
        // supplies.
        if (auto* k = dynamic_cast<KillingHazard*>(obstacle)) {
            EXPECT_NE(k->blood.get(), nullptr);
            EXPECT_FALSE(k->blood->object().activeSelf());
        }
        if (auto* t = dynamic_cast<Thorn*>(obstacle)) {
            EXPECT_NE(t->blood2.get(), nullptr);
        }
        auto* counter = dynamic_cast<ZombieCount*>(obstacle);
        EXPECT_EQ(counter != nullptr, c.counting);
        if (counter) {
            // The label is read after Reset, when nothing has been counted: a PassCount of 3 must
            // show 0/3.
            obstacle->Reset();
            ASSERT_NE(counter->label.get(), nullptr);
            EXPECT_EQ(Text(counter->label.get()), "0/" + std::to_string(counter->PassCount));
            EXPECT_GE(counter->PassCount, 1);
        }
    }
    EXPECT_EQ(capture.Count(""), 0) << "no errors";
}
