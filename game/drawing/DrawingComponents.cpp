/*
 * Binds the drawing classes to the type and field names under which template data refers to them,
 * so that the listed members can be filled from it. Run-time members such as Line's halfWidth are
 * not listed, and PenManager is registered with no fields at all.
 */
#include "game/drawing/DrawingComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/drawing/Line.h"
#include "game/drawing/LineFactory.h"
#include "game/drawing/PenManager.h"

void RegisterDrawingComponents(engine::ComponentRegistry& registry) {
    registry.Register<Line>("Line", [](engine::FieldList<Line>& f) {
        f.Add("pointList", &Line::pointList).Add("gradientChange", &Line::gradientChange);
    });
    registry.Register<Eraser>("Eraser", [](engine::FieldList<Eraser>& f) {
        f.Add("cutRadius", &Eraser::cutRadius);
    });
    registry.Register<LineFactory>("LineFactory", [](engine::FieldList<LineFactory>& f) {
        f.Add("pencil", &LineFactory::pencil)
            .Add("eraser", &LineFactory::eraser)
            .Add("pencilSprite", &LineFactory::pencilSprite);
    });
    registry.Register<PenManager>("PenManager", [](engine::FieldList<PenManager>&) {});
}
