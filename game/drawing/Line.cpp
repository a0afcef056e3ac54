/*
 * Keeps one stroke's points in step with the renderer that shows it and the collider that makes it
 * solid, and cuts the stroke when the eraser's trigger meets it. Points arrive through the two
 * AddPoint overloads, from the factory while drawing or from a cut, and both update list, renderer
 * and collider together. A cut hands the front part to LineFactory as a new line and keeps the
 * back part here. The component pointers are looked up in Awake or on first use, so a line can be
 * filled before it wakes.
 */
#include "game/drawing/Line.h"

#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "game/core/GameHost.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/drawing/LineFactory.h"

LineMaterial LineMaterial::Of(const engine::LineRenderer& renderer) {
    return {renderer.texturePath, renderer.textureSprite, renderer.materialColor};
}

void LineMaterial::ApplyTo(engine::LineRenderer& renderer) const {
    renderer.texturePath = texture;
    renderer.textureSprite = sprite;
    renderer.materialColor = color;
}

namespace {

void Vibrate() {
    // Asks for an existing host, so a pulse is dropped, and no host created, when there is none.
    if (GameHost* host = Seam<GameHost>::Existing())
        host->Vibrate();
}

engine::Vector3 At(engine::Vector2 p) {
    return {p.x, p.y, 0.0f};
}

}  // namespace

void Line::TakeParts() {
    lineRenderer = object().GetComponent<engine::LineRenderer>();
    edgeCollider = object().GetComponent<engine::EdgeCollider2D>();
}

void Line::Awake() {
    TakeParts();
    halfWidth = lineRenderer ? lineRenderer->endWidth() * 0.5f : 0.0f;
    if (edgeCollider)
        edgeCollider->SetEdgeRadius(halfWidth);
}

void Line::OnDestroy() {
    // However the object goes, the factory never keeps a line that is gone.
    if (LineFactory::IsInstance())
        LineFactory::instance()->DestroyLine(this);
}

void Line::SyncCollider() {
    if (edgeCollider)
        edgeCollider->SetPoints(pointList);
}

void Line::ChangeLine(float width, const engine::Gradient& gradient,
                      const engine::AnimationCurve& widthCurve, const LineMaterial& material,
                      bool change, float widthMultiplier) {
    TakeParts();
    gradientChange = change;
    if (lineRenderer) {
        lineRenderer->widthCurve = widthCurve;
        lineRenderer->widthMultiplier = widthMultiplier;
        lineRenderer->colorGradient = gradient;
        material.ApplyTo(*lineRenderer);
    }
    halfWidth = width;
    if (edgeCollider)
        edgeCollider->SetEdgeRadius(width);
}

void Line::AddPoint(std::vector<engine::Vector2> list) {
    if (!lineRenderer || !edgeCollider)
        TakeParts();  // a line that has not woken yet (made under a hidden parent)
    if (lineRenderer) {
        // The renderer must be filled before the list is moved into pointList below; after the
        // move the list can no longer be relied on.
        lineRenderer->positions.clear();
        lineRenderer->positions.reserve(list.size());
        for (engine::Vector2 p : list)
            lineRenderer->positions.push_back(At(p));
    }
    pointList = std::move(list);
    SyncCollider();
}

void Line::AddPoint(engine::Vector2 point) {
    if (!lineRenderer || !edgeCollider)
        TakeParts();
    pointList.push_back(point);
    if (lineRenderer)
        lineRenderer->positions.push_back(At(point));
    SyncCollider();
    Vibrate();
}

void Line::SetColor(const engine::Gradient& gradient) {
    if (!lineRenderer)
        TakeParts();
    if (lineRenderer)
        lineRenderer->colorGradient = gradient;
}

void Line::Destroy() {
    if (gone_)
        return;
    // Set first, because the object outlives this call: the flag turns away a second Destroy or
    // EraseLine until it is gone. OnDestroy calls DestroyLine once more later, which then finds
    // nothing to remove.
    gone_ = true;
    if (LineFactory::IsInstance())
        LineFactory::instance()->DestroyLine(this);
    // Out of physics and drawing at once; the memory goes at the end of the frame.
    object().SetActive(false);
    scene().Destroy(&object());
}

bool Line::ColliderLengthCheck(const std::vector<engine::Vector2>& list) {
    // Segment lengths are taken off the minimum until it is used up, so a long line stops early.
    // Points 0.03 apart: 0.05 leaves 0.02 after one segment and falls below zero after the second.
    // Fewer than two points give false.
    float remaining = LineFactory::POINT_MIN_OFFSET;
    for (std::size_t i = 1; i < list.size(); ++i) {
        remaining -= engine::Vector2::Distance(list[i], list[i - 1]);
        if (remaining <= 0.0f)
            return true;
    }
    return false;
}

// One cut removes the point nearest to the eraser, and the run of its neighbours within `radius`
// of the eraser, and splits the line around them: the points before become a new line (when long
// enough), the points after stay on this one.
void Line::EraseLine(engine::Vector2 point, float radius) {
    if (gone_)
        return;  // already cut away in this dispatch
    const int count = LineCount();
    int a = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        float d = engine::Vector2::Distance(pointList[static_cast<std::size_t>(i)], point);
        // The strict comparison keeps the earlier point on a tie. On an empty line a stays -1, and
        // the whole object is removed below.
        if (d < best) {
            best = d;
            a = i;
        }
    }
    if (a < 0) {
        Destroy();
        Vibrate();
        GameSounds::EraserCut();
        return;
    }
    int first = a;
    int last = a;
    const auto near = [&](int i) {
        return engine::Vector2::Distance(pointList[static_cast<std::size_t>(i)], point) <= radius;
    };
    while (first > 0 && near(first - 1))
        --first;
    while (last + 1 < count && near(last + 1))
        ++last;
    // With ten points, nearest 4, and 3 and 5 within reach, first is 3 and last is 5: the head
    // gets points 0 to 2, the tail 6 to 9. The tail is copied because AddPoint replaces pointList.
    std::vector<engine::Vector2> tail(pointList.begin() + last + 1, pointList.end());
    engine::Gradient current = lineRenderer ? lineRenderer->colorGradient : engine::Gradient();
    // The colour at the cut, by index: point 10 of 50 is evaluated at 0.2. With gradientChange
    // set, the head then ends and the tail starts in this colour, so the two pieces still look
    // like one stroke.
    engine::Color c = current.Evaluate(static_cast<float>(a) / static_cast<float>(count));
    engine::Gradient head = current;
    if (gradientChange) {
        engine::Color start = current.Evaluate(0.0f);
        engine::Color end = current.Evaluate(1.0f);
        const std::vector<engine::GradientAlphaKey> opaque{{1.0f, 0.0f}, {1.0f, 1.0f}};
        head = engine::Gradient({{start, 0.0f}, {c, 1.0f}}, opaque);
        SetColor(engine::Gradient({{c, 0.0f}, {end, 1.0f}}, opaque));
    }
    std::vector<engine::Vector2> headPoints(pointList.begin(), pointList.begin() + first);
    // The new line is cloned from this object, so it is made before a short tail destroys this
    // one. This line may already wear the tail's colours, hence the head's gradient is passed
    // along.
    if (ColliderLengthCheck(headPoints))
        LineFactory::instance()->CreateNewLine(object(), std::move(headPoints), head);
    if (tail.size() > 1 && ColliderLengthCheck(tail)) {
        AddPoint(std::move(tail));
        if (edgeCollider) {
            edgeCollider->SetEnabled(false);
            edgeCollider->SetEnabled(true);
        }
    } else {
        Destroy();
    }
    Vibrate();
    GameSounds::EraserCut();
}

void Eraser::OnTriggerEnter(engine::Collider2D& other) {
    if (!other.object().CompareTag("Line"))
        return;
    if (Line* line = other.object().GetComponent<Line>()) {
        // The cut is centred on the eraser's own position, not on a contact point.
        engine::Vector3 p = transform().position();
        line->EraseLine({p.x, p.y}, cutRadius);
    }
}
