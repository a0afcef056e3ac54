#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Gradient.h"

namespace engine {
class EdgeCollider2D;
class LineRenderer;
}  // namespace engine

// What a line is painted with, as a template stores it: a texture (a PNG, or a sprite of an atlas
// when `sprite` is set) and a tint. Kept by value so that copies of a restyled line keep it.
struct LineMaterial {
    std::string texture;
    std::string sprite;
    engine::Color color;

    static LineMaterial Of(const engine::LineRenderer& renderer);
    void ApplyTo(engine::LineRenderer& renderer) const;
};

// One drawn stroke: its points, shown by the line renderer on the same object and made solid by
// the edge collider there, whose points are always a copy of the stroke's. Lines are tagged
// "Line" so that the eraser finds them.
class Line : public engine::Component {
  public:
    // Serialised.
    std::vector<engine::Vector2> pointList;
    bool gradientChange = false;

    // Run-time.
    engine::LineRenderer* lineRenderer = nullptr;
    engine::EdgeCollider2D* edgeCollider = nullptr;
    float halfWidth = 0.0f;

    bool GradientChange() const { return gradientChange; }
    int LineCount() const { return static_cast<int>(pointList.size()); }

    void Awake() override;
    void OnDestroy() override;

    // Restyles the line to another pen; `width` is the half width (the edge radius).
    void ChangeLine(float width, const engine::Gradient& gradient,
                    const engine::AnimationCurve& widthCurve, const LineMaterial& material,
                    bool gradientChange, float widthMultiplier = 1.0f);
    // Replaces the whole stroke.
    void AddPoint(std::vector<engine::Vector2> list);
    // Appends one point (and asks for a haptic pulse).
    void AddPoint(engine::Vector2 point);
    // Cuts the line at its point nearest to `point`, and takes with it the points next to that
    // one that lie within `radius` of `point`, so that the gap is wide enough to pass.
    void EraseLine(engine::Vector2 point, float radius = 0.0f);
    void SetColor(const engine::Gradient& gradient);
    // Forgets the line in the line factory and destroys its whole object.
    void Destroy();

    // True when the polyline through the points is at least the factory's shortest piece long.
    static bool ColliderLengthCheck(const std::vector<engine::Vector2>& list);

  private:
    void TakeParts();
    void SyncCollider();
    bool gone_ = false;
};

// On the eraser object, beside its trigger collider: cuts every line the trigger meets at the
// eraser's position. A cut takes the line's points within cutRadius of the eraser (at least the
// nearest), so one stroke across a line opens a gap a runner passes through.
class Eraser : public engine::Component {
  public:
    static constexpr float CUT_RADIUS = 0.25f;
    float cutRadius = CUT_RADIUS;  // serialised
    void OnTriggerEnter(engine::Collider2D& other) override;
};
