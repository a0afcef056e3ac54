#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/render/Gradient.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Template;
}  // namespace engine

class Line;

// Turns the player's finger into lines during play. In pencil mode a touch that does not start on
// the UI begins a line; the pointer's positions are sampled once they are more than
// POINT_MIN_OFFSET from the last point, longer moves are filled in POINT_MAX_OFFSET apart, and
// long strokes are chained into several lines. In eraser mode the eraser follows the finger and
// its trigger cuts the lines it meets. The factory owns every line made during a stage.
class LineFactory : public SceneSingleton<LineFactory> {
  public:
    static constexpr float POINT_MIN_OFFSET = 0.05f;
    static constexpr float POINT_MAX_OFFSET = 0.07f;
    // A line normally ends at this many points; filled-in points may carry it to the second.
    static constexpr int CHAIN_POINTS = 50;
    static constexpr int CHAIN_FILL_POINTS = 200;
    // A move longer than this within one frame is a jump no finger makes (a lost pointer): it is
    // not drawn, and the stroke goes on once the pointer is back within reach. The fill of a
    // move is bounded by its distance: at most MAX_FILL_DISTANCE / POINT_MAX_OFFSET points.
    static constexpr float MAX_FILL_DISTANCE = 40.0f;

    // Serialised.
    engine::Ref<engine::Object> pencil;
    engine::Ref<engine::Object> eraser;
    engine::Ref<engine::SpriteRenderer> pencilSprite;

    // Run-time.
    std::shared_ptr<const engine::Template> lineTemplate;
    engine::Ref<Line> currentLine;
    std::vector<engine::Ref<Line>> lineList;
    bool m_game = false;
    bool m_pencil = false;
    int m_strokes = 0;  // strokes finished since the last reset that left a line
    engine::Ref<engine::Camera> m_camera;
    engine::Vector2 m_prevPoint;

    void Init() override;
    void Update() override;

    void GameStart();
    void GameStop();
    void Reset();
    bool SetPencil();
    bool SetEraser();
    void RefreshPencil();
    void SetPencilLength(float ratio);
    void CreateNewLine();
    void CreateNewLine(engine::Object& origin, std::vector<engine::Vector2> points,
                       const engine::Gradient& gradient);
    void DestroyLine(Line* line);
    void RelaseCurrentLine(bool active);
    void ReleaseCurrentEraser();

    // True while drawing is allowed (between GameStart and GameStop).
    bool drawing() const { return m_game; }
    bool IsPencil() const { return m_pencil; }
    int StrokeCount() const { return m_strokes; }

  private:
    void Pencil();
    void Erase();
    // Adds x to the stroke, first starting a new line when the current one holds `limit` points.
    void AddStrokePoint(engine::Vector2 x, int limit);
    engine::Vector2 PointerWorld(engine::Vector2 screen);
    engine::Camera* FindCamera();

    std::string warnedTemplate_;
};
