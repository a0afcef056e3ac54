#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/render/FontCache.h"

namespace engine {

namespace {

// Widths come from whole pixels scaled by floats; this keeps 12.000001 from missing a 12.
constexpr float FIT_SLACK = 1e-3f;

bool FitsWidth(float width, float maxWidth) {
    return maxWidth <= 0.0f || width <= maxWidth + FIT_SLACK;
}

// The byte after the UTF-8 character that starts at i (a stray continuation byte counts as one).
std::size_t NextChar(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// The paragraphs between '\n's, without the '\r' of a "\r\n".
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view p = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!p.empty() && p.back() == '\r')
            p.remove_suffix(1);
        out.push_back(p);
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

class Wrapper {
  public:
    Wrapper(const MeasureFn& measure, int pixelSize, float maxWidth, std::vector<TextLine>& lines)
        : measure_(measure), pixelSize_(pixelSize), maxWidth_(maxWidth), lines_(lines) {}

    // Greedy: each word joins the current line while the line still fits.
    void Paragraph(std::string_view p) {
        p_ = p;
        open_ = false;
        std::size_t i = 0;
        bool first = true;
        while (true) {
            std::size_t wordBegin = p.find_first_not_of(' ', i);
            if (wordBegin == std::string_view::npos)
                break;
            std::size_t wordEnd = std::min(p.find(' ', wordBegin), p.size());
            // The first line keeps the paragraph's leading spaces: they are an indent.
            Word(first ? 0 : wordBegin, wordBegin, wordEnd);
            first = false;
            i = wordEnd;
        }
        if (!open_)
            Close(0, 0);  // a blank paragraph is still a line
        else
            Close(lineBegin_, lineEnd_);
    }

  private:
    void Word(std::size_t runBegin, std::size_t wordBegin, std::size_t wordEnd) {
        if (open_) {
            float w = Width(lineBegin_, wordEnd);
            if (FitsWidth(w, maxWidth_)) {
                lineEnd_ = wordEnd;
                lineWidth_ = w;
                return;
            }
            Close(lineBegin_, lineEnd_);
            runBegin = wordBegin;
        }
        float w = Width(runBegin, wordEnd);
        if (!FitsWidth(w, maxWidth_)) {
            Split(runBegin, wordEnd);
            return;
        }
        Open(runBegin, wordEnd, w);
    }

    // Cuts a run too wide for a line between characters, each piece as long as still fits (at
    // least one character); the last piece stays open for the words after it.
    void Split(std::size_t begin, std::size_t end) {
        while (begin < end) {
            std::size_t cut = NextChar(p_, begin);
            float width = Width(begin, cut);
            while (cut < end) {
                std::size_t next = NextChar(p_, cut);
                float w = Width(begin, next);
                if (!FitsWidth(w, maxWidth_))
                    break;
                cut = next;
                width = w;
            }
            if (cut >= end) {
                Open(begin, end, width);
                return;
            }
            lines_.push_back({std::string(p_.substr(begin, cut - begin)), width});
            begin = cut;
        }
    }

    void Open(std::size_t begin, std::size_t end, float width) {
        open_ = true;
        lineBegin_ = begin;
        lineEnd_ = end;
        lineWidth_ = width;
    }

    void Close(std::size_t begin, std::size_t end) {
        lines_.push_back({std::string(p_.substr(begin, end - begin)), open_ ? lineWidth_ : 0.0f});
        open_ = false;
    }

    float Width(std::size_t begin, std::size_t end) const {
        return measure_(p_.substr(begin, end - begin), pixelSize_);
    }

    const MeasureFn& measure_;
    int pixelSize_;
    float maxWidth_;
    std::vector<TextLine>& lines_;
    std::string_view p_;
    bool open_ = false;
    std::size_t lineBegin_ = 0;
    std::size_t lineEnd_ = 0;
    float lineWidth_ = 0.0f;
};

TextLayoutResult LayoutAt(std::string_view text, int pixelSize, const TextLayoutSettings& settings,
                          const MeasureFn& measure,
                          const std::function<float(int)>& lineHeightFor) {
    TextLayoutResult r;
    r.pixelSize = pixelSize;
    r.lineHeight = lineHeightFor(pixelSize);
    if (text.empty())
        return r;
    bool wrap = settings.wrap && settings.maxWidth > 0.0f;
    Wrapper wrapper(measure, pixelSize, settings.maxWidth, r.lines);
    for (std::string_view p : Paragraphs(text)) {
        if (wrap)
            wrapper.Paragraph(p);
        else
            r.lines.push_back({std::string(p), p.empty() ? 0.0f : measure(p, pixelSize)});
    }
    for (const TextLine& line : r.lines)
        r.width = std::max(r.width, line.width);
    float n = static_cast<float>(r.lines.size());
    r.height = r.lineHeight * settings.lineSpacing * (n - 1.0f) + r.lineHeight;
    r.fits = FitsWidth(r.width, settings.maxWidth);
    return r;
}

bool FitsBox(const TextLayoutResult& r, const TextLayoutSettings& settings) {
    return r.fits && (settings.maxHeight <= 0.0f || r.height <= settings.maxHeight + FIT_SLACK);
}

}  // namespace

TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& settings,
                            const MeasureFn& measure,
                            const std::function<float(int)>& lineHeightFor) {
    if (!settings.bestFit)
        return LayoutAt(text, settings.pixelSize, settings, measure, lineHeightFor);

    // Binary search for the largest size that fits. This takes fitting to be monotone: a layout
    // at a bigger size is never narrower or shorter. Glyph hinting can break that by a pixel
    // here and there, in which case the size found fits but a slightly larger one might too.
    int lo = std::max(1, settings.minSize);
    int hi = std::max(lo, settings.maxSize);
    TextLayoutResult best = LayoutAt(text, lo, settings, measure, lineHeightFor);
    if (!FitsBox(best, settings)) {
        best.fits = false;
        return best;
    }
    while (lo < hi) {
        int mid = lo + (hi - lo + 1) / 2;
        TextLayoutResult r = LayoutAt(text, mid, settings, measure, lineHeightFor);
        if (FitsBox(r, settings)) {
            lo = mid;
            best = std::move(r);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

float PreferredWidth(std::string_view text, int pixelSize, const MeasureFn& measure) {
    float width = 0.0f;
    if (text.empty())
        return width;
    for (std::string_view p : Paragraphs(text))
        if (!p.empty())
            width = std::max(width, measure(p, pixelSize));
    return width;
}

MeasureFn FontMeasure(const std::string& font) {
    return [font](std::string_view text, int pixelSize) {
        auto size = FontCache::Instance().Measure(font, std::string(text), pixelSize);
        return size ? size->x : 0.0f;
    };
}

std::function<float(int)> FontLineHeight(const std::string& font) {
    return [font](int pixelSize) {
        return static_cast<float>(FontCache::Instance().LineHeight(font, pixelSize));
    };
}

}  // namespace engine
