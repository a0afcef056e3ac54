/*
 * Measures and draws a label by converting its canvas-unit sizes to target pixels, laying the text
 * out in pixels, and converting results back for callers. The preferred and shown sizes get their
 * scale from PixelsPerUnit, while DrawUi takes it from the draw context; both build the layout
 * input through Settings. DrawUi then places each line by alignment, skips hidden ones, and draws
 * effect copies beneath the text.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

namespace {

// Fonts are rendered at whole pixel sizes within the cache's limits: 40 units at 1.5 pixels per
// unit gives 60.
int PixelSize(float units, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(std::lround(units * pixelsPerUnit)),
                      FontCache::MIN_PIXEL_SIZE, FontCache::MAX_PIXEL_SIZE);
}

TextLayoutSettings Settings(const Text& t, float pixelsPerUnit, float widthPx, float heightPx) {
    TextLayoutSettings s;
    s.pixelSize = PixelSize(t.fontSize, pixelsPerUnit);
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.wrap;
    s.maxWidth = widthPx;
    s.maxHeight = heightPx;
    s.bestFit = t.bestFit;
    // Ordering the two sizes first keeps the best-fit range valid even when minSize is set above
    // maxSize.
    s.minSize = PixelSize(std::min(t.minSize, t.maxSize), pixelsPerUnit);
    s.maxSize = PixelSize(std::max(t.minSize, t.maxSize), pixelsPerUnit);
    return s;
}

}  // namespace

// Combines the canvas scale with the element's own vertical scale, taken without sign so that a
// flipped element still has a positive font size. The lower bound matters because callers divide
// by the result.
float Text::PixelsPerUnit() const {
    Canvas* c = rectTransform() ? rectTransform()->canvas() : nullptr;
    float s = c ? c->scaleFactor() : 1.0f;
    float k = rectTransform() ? std::fabs(rectTransform()->CanvasFrame().scale.y) : 1.0f;
    return std::max(s * k, 1e-4f);
}

float Text::preferredWidth() const {
    float ppu = PixelsPerUnit();
    // With best fit the width is that of the largest allowed size, since the size actually chosen
    // depends on the current rectangle.
    int px = PixelSize(bestFit ? maxSize : fontSize, ppu);
    return PreferredWidth(text, px, FontMeasure(font)) / ppu;
}

float Text::preferredHeight() const {
    RectTransform* r = rectTransform();
    if (!r)
        return 0.0f;
    float ppu = PixelsPerUnit();
    Vector2 size = r->size();
    TextLayoutSettings s = Settings(*this, ppu, size.x * ppu, size.y * ppu);
    return LayoutText(text, s, FontMeasure(font), FontLineHeight(font)).height / ppu;
}

// Without best fit this is fontSize as set, with no layout done. With it, the chosen whole pixel
// size is divided back: 45 pixels at 1.5 pixels per unit reports 30.
float Text::shownFontSize() const {
    RectTransform* r = rectTransform();
    if (!r || !bestFit)
        return fontSize;
    float ppu = PixelsPerUnit();
    Vector2 size = r->size();
    TextLayoutSettings s = Settings(*this, ppu, size.x * ppu, size.y * ppu);
    return static_cast<float>(
               LayoutText(text, s, FontMeasure(font), FontLineHeight(font)).pixelSize) /
           ppu;
}

void Text::DrawUi(UiDrawContext& ctx) {
    Color c = drawColor();
    if (text.empty() || c.a <= 0.0f)
        return;
    RectF dest = ctx.ToPixels(ctx.rect);
    Vector2 own = ctx.ownScale;
    float ppu = std::max(ctx.scale * std::fabs(own.y), 1e-4f);
    TextLayoutSettings s = Settings(*this, ppu, dest.w, dest.h);
    TextLayoutResult lay = LayoutText(text, s, FontMeasure(font), FontLineHeight(font));
    if (lay.lines.empty())
        return;

    // Depends on TextAnchor listing its values row by row, three to a row: LowerCenter is 7,
    // giving column 1 and row 2. Reordering the enum would misplace text.
    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // Text taller than the box gives a negative remainder, so it runs over according to its row:
    // 100 pixels centred in a box of 60 starts 20 above it, while lower text overflows only at the
    // top.
    float top = row == 0 ? dest.y
                         : (row == 1 ? dest.y + (dest.h - lay.height) * 0.5f
                                     : dest.y + dest.h - lay.height);
    // Must match the line advance used for lay.height in the layout, or middle and lower alignment
    // would drift.
    float step = lay.lineHeight * lineSpacing;
    // Where a line of that width starts across the box, and where line i starts down it.
    auto lineX = [&](float w) {
        return column == 0 ? dest.x
                           : (column == 1 ? dest.x + (dest.w - w) * 0.5f : dest.x + dest.w - w);
    };
    auto lineY = [&](std::size_t i) { return top + step * static_cast<float>(i); };

    std::vector<Vector2> offsets;
    // In the element's own units, so a scaled label keeps its shadow in proportion.
    float ex = effectDistance.x * ctx.scale * std::fabs(own.x);
    float ey = -effectDistance.y * ctx.scale * std::fabs(own.y);  // canvas y is up, pixels down
    if (effect == TextEffect::Shadow)
        offsets = {{ex, ey}};
    else if (effect == TextEffect::Outline)
        offsets = {{ex, ey}, {-ex, ey}, {ex, -ey}, {-ex, -ey}};
    // Multiplying the alphas makes the effect fade with the label: 0.5 on a label at 0.5 gives
    // 0.25.
    Color shade = effectColor.WithAlpha(effectColor.a * c.a);

    for (std::size_t i = 0; i < lay.lines.size(); ++i) {
        const TextLine& line = lay.lines[i];
        // A blank line draws nothing but keeps its index, so the lines after it stay one step
        // lower.
        if (line.text.empty())
            continue;
        // A line wholly outside the masks (a hidden row of a scrolled list) is not drawn; the
        // measured line stands for its picture, with a line's height of slack all round (the
        // picture's own size may differ a little; the effects reach past it).
        {
            const float y = lineY(i);
            const float slack = std::fabs(ex) + std::fabs(ey) + lay.lineHeight;
            const float w = line.width;
            const float x = lineX(w);
            if (ctx.Hidden(RectF{x - slack, y - slack, w + 2 * slack, lay.lineHeight + 2 * slack}))
                continue;
        }
        // Rendered in white so the tint alone sets the colour, which lets the effect copies and
        // the text share one texture.
        auto texture = FontCache::Instance().Render(font, line.text, lay.pixelSize, Color::White());
        if (!texture)
            continue;
        auto w = static_cast<float>(texture->width());
        auto h = static_cast<float>(texture->height());
        float x = lineX(w);
        float y = lineY(i);
        Quad q;
        q.texture = texture.get();
        // The copies go first so that the text itself ends up on top of them.
        for (Vector2 o : offsets) {
            q.destination = RectF{std::round(x + o.x), std::round(y + o.y), w, h};
            q.tint = shade;
            ctx.renderer.DrawQuad(q);
        }
        // Whole-pixel positions keep the rendered glyphs lined up with the target's pixels instead
        // of blurring between them.
        q.destination = RectF{std::round(x), std::round(y), w, h};
        q.tint = c;
        ctx.renderer.DrawQuad(q);
    }
}

}  // namespace engine::ui
