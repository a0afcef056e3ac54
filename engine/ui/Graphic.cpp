/*
 * Hit-tests a graphic against its canvas rectangle; without a RectTransform nothing hits.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Graphic::HitTest(Vector2 canvasPoint) const {
    RectTransform* r = rectTransform();
    return r && r->CanvasRect().Contains(canvasPoint);
}

}  // namespace engine::ui
