#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Width in pixels of a run of text at a pixel size.
using MeasureFn = std::function<float(std::string_view text, int pixelSize)>;

struct TextLine {
    std::string text;
    float width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    int pixelSize = 0;
    float lineHeight = 0;
    float width = 0;  // the widest line
    float height = 0;
    // False when a line is wider than maxWidth (a word or, with wrapping, a single character
    // that has no room) or, for best fit, the text is taller than maxHeight even at minSize.
    bool fits = true;
};

struct TextLayoutSettings {
    int pixelSize = 16;
    float lineSpacing = 1.0f;  // times the line height from one baseline to the next
    bool wrap = false;
    float maxWidth = 0;   // <= 0: unlimited
    float maxHeight = 0;  // <= 0: unlimited; only used by best fit
    bool bestFit = false;
    int minSize = 2;
    int maxSize = 40;
};

// Breaks text into lines. '\n' (or "\r\n") always ends a line. With wrap and a maxWidth, lines
// also break at spaces (the spaces at a break are dropped, as are those ending a wrapped
// paragraph) and a word too long for a line of its own is cut between characters. Best fit picks
// the largest pixel size in [minSize, maxSize] whose layout fits maxWidth x maxHeight, or
// minSize with fits = false when none does. An empty text has no lines and no size.
// lineHeightFor(pixelSize) gives the font's line skip.
TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& settings,
                            const MeasureFn& measure,
                            const std::function<float(int)>& lineHeightFor);

// The width of the widest '\n'-separated line, without wrapping.
float PreferredWidth(std::string_view text, int pixelSize, const MeasureFn& measure);

// Measuring with a FontCache font (family name or file); an unusable font measures 0.
MeasureFn FontMeasure(const std::string& font);
std::function<float(int)> FontLineHeight(const std::string& font);

}  // namespace engine
