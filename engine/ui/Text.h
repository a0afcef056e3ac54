#pragma once

#include <string>

#include "engine/render/FontCache.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class TextEffect { None, Shadow, Outline };

// Text laid out in its rectangle: lines broken at '\n' and, with wrap, at spaces to fit the
// width (a word wider than the line is broken between characters); placed by alignment; lines
// that do not fit the height run over it. With bestFit the size is the largest from minSize to
// maxSize at which the text fits the rectangle (minSize when none does) and fontSize is ignored.
// Sizes are canvas units (a line's font size, in reference pixels). A shadow draws the text once
// more in effectColor moved by effectDistance (the element's own units, y up); an outline draws
// it at the four diagonal offsets.
//
// Text lets the pointer through by default (raycastTarget off): a label over the play field
// never blocks drawing, and a label on a button leaves the press to the button.
class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font = FontCache::DEFAULT_FONT;
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10.0f;
    float maxSize = 40.0f;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{2.0f, -2.0f};

    // Width of the widest line without wrapping, in the element's own units (what the text
    // needs to stand on one line); the height of the text laid out in the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The font size the text is drawn at now (bestFit's choice), in canvas units.
    float shownFontSize() const;

    void DrawUi(UiDrawContext& context) override;

  private:
    // Target pixels per unit of the element.
    float PixelsPerUnit() const;
};

}  // namespace engine::ui
