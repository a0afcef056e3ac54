/*
 * Draws the debug layer in a fixed order: colliders and border first, then the spawners, runners
 * and goals found under the current stage. LookOf picks each collider's colours and CountOf the
 * numbers of a goal's label, while Draw scales widths to the target and tallies what it drew.
 * Without a stage the first two are still drawn and the other tallies stay 0.
 */
#include "game/devtools/DebugView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugPainter.h"
#include "engine/render/Renderer.h"
#include "game/characters/AI.h"
#include "game/flow/GameManager.h"
#include "game/core/Global.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/ZombieCount.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/stage/SpawnManager.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr Color HUMAN{0.45f, 0.75f, 1.0f, 1.0f};
constexpr Color ZOMBIE{0.45f, 1.0f, 0.45f, 1.0f};
constexpr Color DRAWN_LINE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color SOLID{0.2f, 0.9f, 1.0f, 1.0f};
constexpr Color TRIGGER{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Color TRIGGER_FILL{1.0f, 0.85f, 0.1f, 0.15f};
constexpr Color BORDER{1.0f, 0.3f, 0.9f, 1.0f};
constexpr Color SPAWNER{1.0f, 0.55f, 0.1f, 1.0f};
constexpr Color HEADING{1.0f, 0.3f, 0.3f, 1.0f};
constexpr Color COUNT{1.0f, 1.0f, 1.0f, 1.0f};
// A runner's arrow is this long per unit/s of speed.
constexpr float ARROW_PER_SPEED = 0.35f;

Vector2 Flat(engine::Vector3 p) {
    return {p.x, p.y};
}

// The count and demand of a goal, or of an obstacle that wins zombie stages.
std::optional<std::pair<int, int>> CountOf(ObjectRoot& root) {
    if (auto* goal = dynamic_cast<Goal*>(&root))
        return std::pair{goal->currentPassCount, goal->PassCount};
    if (auto* goal = dynamic_cast<Goal_Zombie*>(&root))
        return std::pair{goal->currentPassCount, goal->PassCount};
    // A ZombieCount with a PassCount of 0 demands nothing, so it gets no label and isn't tallied
    // as a goal.
    if (auto* counter = dynamic_cast<ZombieCount*>(&root); counter && counter->PassCount > 0)
        return std::pair{counter->currentPassCount, counter->PassCount};
    return std::nullopt;
}

}  // namespace

// The order of the tests decides the colour: a runner's collider is recognised first, even on a
// child object or as a trigger, then drawn lines, then triggers. Whatever is left counts as solid.
std::optional<engine::ColliderLook> DebugView::LookOf(const engine::Collider2D& collider) {
    const engine::Object& object = collider.object();
    if (object.GetComponent<AI>() || object.GetComponentInParent<AI>())
        return engine::ColliderLook{object.CompareTag(Global::TAG_ZOMBIE) ? ZOMBIE : HUMAN};
    if (object.CompareTag("Line"))
        return engine::ColliderLook{DRAWN_LINE};
    if (collider.isTrigger)
        return engine::ColliderLook{TRIGGER, TRIGGER_FILL};
    return engine::ColliderLook{SOLID};
}

DebugView::Drawn DebugView::Draw(engine::Scene& scene, engine::Renderer& target,
                                 const engine::Camera* camera) const {
    Drawn drawn;
    GameManager* game = GameManager::IsInstance() ? GameManager::instance() : nullptr;
    // A camera passed by the caller wins; the game's main camera is the fallback. IsInstance is
    // asked first because instance() could create a manager just for drawing.
    if (!camera && game)
        camera = game->MainCamera();
    if (!shown || !camera)
        return drawn;
    engine::DebugPainter painter(target, *camera);

    // Lines as thick on a tall phone screen as on the 1600-pixel design frame.
    const float line = std::max(2.0f, static_cast<float>(target.height()) / 800.0f);
    // LookOf knows nothing of the target, so the width is filled in here. A target 2400 pixels
    // high gives 3, one of 1600 gives 2, and smaller ones are held at 2.
    drawn.colliders =
        engine::DrawColliders(scene, painter, [line](const engine::Collider2D& collider) {
            auto look = LookOf(collider);
            if (look)
                look->widthPixels = line;
            return look;
        });

    const Vector2 low = Global::BorderLine01, high = Global::BorderLine02;
    // The two published corners are opposite ones, so the other two are mixed from their
    // coordinates, going round the field so that the closed outline doesn't cross itself.
    const Vector2 border[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
    painter.Polyline(border, true, BORDER, line * 1.5f);

    engine::Object* stage = game ? game->m_stage.get() : nullptr;
    if (!stage)
        return drawn;
    for (SpawnManager* spawner : stage->GetComponentsInChildren<SpawnManager>()) {
        const Vector2 at = Flat(spawner->transform().position());
        const Vector2 wide = spawner->wideDirection;
        // wideDirection reaches from the centre to one end, so the line drawn is twice as long as
        // that vector.
        painter.Line({at.x - wide.x, at.y - wide.y}, {at.x + wide.x, at.y + wide.y}, SPAWNER,
                     line * 1.5f);
        // Twice the runners' scale: a direction of length 3 gives an arrow of 3 * 0.35 * 2 = 2.1
        // units.
        painter.Arrow(at,
                      {at.x + spawner->direction.x * ARROW_PER_SPEED * 2.0f,
                       at.y + spawner->direction.y * ARROW_PER_SPEED * 2.0f},
                      SPAWNER, line * 1.5f);
        ++drawn.spawners;
    }
    for (AI* runner : stage->GetComponentsInChildren<AI>()) {
        engine::Rigidbody2D* body = runner->rb.get();
        // A runner without a body, or with a disabled one, gets no arrow and isn't counted. One
        // standing still with an enabled body is counted.
        if (!body || !body->enabled())
            continue;
        const Vector2 at = Flat(runner->transform().position());
        const Vector2 v = body->velocity();
        // A velocity of (2, 0) gives an arrow 0.7 units long to the right.
        painter.Arrow(at, {at.x + v.x * ARROW_PER_SPEED, at.y + v.y * ARROW_PER_SPEED}, HEADING,
                      line);
        ++drawn.runners;
    }
    for (ObjectRoot* root : stage->GetComponentsInChildren<ObjectRoot>()) {
        auto count = CountOf(*root);
        if (!count)
            continue;
        // The text grows with the line width: size 24 at width 2, 36 at width 3.
        painter.Label(Flat(root->transform().position()),
                      fmt::format("{}/{}", count->first, count->second), COUNT,
                      static_cast<int>(line * 12.0f));
        ++drawn.goals;
    }
    return drawn;
}
