/*
 * Checks text layout with a made-up monospace font, so every expected width and height can be
 * worked out by hand, then with a real font through the font cache. LayoutText receives its two
 * measuring functions as arguments, which is what lets Mono and MonoLineHeight stand in for the
 * cache. Mono also checks its input, so a layout that splits a UTF-8 character fails the test even
 * when the resulting lines look right. The cache is one shared instance, and the last test counts
 * log messages from it, so it depends on its font paths not having failed earlier in the same
 * process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// Monospace: every UTF-8 character is pixelSize wide (10 px at size 10). A run that starts or
// ends inside a multi-byte character is a layout fault, reported here.
float Mono(std::string_view text, int pixelSize) {
    int chars = 0;
    int pending = 0;  // continuation bytes still owed to the last lead byte
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        // Continuation bytes have the form 10xxxxxx. They add no width: "é" is the bytes C3 A9 but
        // counts as one character.
        if ((b & 0xC0) == 0x80) {
            // The count may drop to -1 on a stray byte; the next lead byte sets it afresh.
            if (pending-- <= 0)
                ADD_FAILURE() << "run starts inside a character: \"" << text << "\"";
            continue;
        }
        if (pending > 0)
            ADD_FAILURE() << "character cut short: \"" << text << "\"";
        ++chars;
        // The lead byte tells how many bytes follow: 0xEA, which starts "가", owes 2, and plain
        // ASCII owes none.
        pending = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    }
    if (pending > 0)
        ADD_FAILURE() << "run ends inside a character: \"" << text << "\"";
    return static_cast<float>(chars * pixelSize);
}

// Differs from the character width, so a mix-up of the two shows in the results: size 10 gives 15,
// size 20 gives 30.
float MonoLineHeight(int pixelSize) {
    return 1.5f * static_cast<float>(pixelSize);
}

std::vector<std::string> Texts(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (const TextLine& line : r.lines)
        out.push_back(line.text);
    return out;
}

// A maxWidth of 0 means no limit, as one of the cases below checks.
TextLayoutSettings Wrap(float maxWidth) {
    TextLayoutSettings s;
    s.pixelSize = 10;
    s.wrap = true;
    s.maxWidth = maxWidth;
    return s;
}

// The width still matters without wrapping: it cuts nothing, but it decides whether the result
// fits.
TextLayoutSettings NoWrap(float maxWidth = 0) {
    TextLayoutSettings s = Wrap(maxWidth);
    s.wrap = false;
    return s;
}

}  // namespace

// At size 10 a character is 10 px and a line 15 px high.
TEST(TextLayout, BreaksLinesAtNewlinesSpacesAndInsideLongWords) {
    // Spacing stretches the step between lines, not the first line: three lines take 15 + 2 * 30 =
    // 75.
    TextLayoutSettings spaced = Wrap(100);
    spaced.lineSpacing = 2.0f;
    struct Case {
        const char* name;
        std::string text;
        TextLayoutSettings settings;
        std::vector<std::string> lines;
        float height;
        bool fits;
    };
    // Edge cases worth keeping: a final newline opens an empty last line, while empty text has no
    // lines at all. In the long word case the tail "kl" plus " xy" is exactly 50 wide, so they
    // share a line. A line takes at least one character even when that is too wide, and then fits
    // is false.
    const Case cases[] = {
        {"wraps at spaces", "the quick brown fox", Wrap(100), {"the quick", "brown fox"}, 30, true},
        {"a line exactly as wide as the limit", "abc def", Wrap(70), {"abc def"}, 15, true},
        {"spaces at a break go, inner ones stay",
         "a  b   cccc",
         Wrap(40),
         {"a  b", "cccc"},
         30,
         true},
        {"indent of the first line stays", "  ab cd", Wrap(100), {"  ab cd"}, 15, true},
        {"long word cut, its tail joins the next word",
         "abcdefghijkl xy",
         Wrap(50),
         {"abcde", "fghij", "kl xy"},
         45,
         true},
        {"Korean cut between characters", "가나다라마", Wrap(20), {"가나", "다라", "마"}, 45, true},
        {"accents cut between characters", "ééééé", Wrap(30), {"ééé", "éé"}, 30, true},
        {"a character wider than the limit", "ab", Wrap(5), {"a", "b"}, 30, false},
        {"newline", "one\ntwo", NoWrap(), {"one", "two"}, 30, true},
        {"CR LF", "one\r\ntwo\r\n", NoWrap(), {"one", "two", ""}, 45, true},
        {"blank lines", "a\n\nb", NoWrap(), {"a", "", "b"}, 45, true},
        {"newline and wrapping", "aa bb\ncc", Wrap(30), {"aa", "bb", "cc"}, 45, true},
        {"no wrap: too long stays one line",
         "the quick brown fox",
         NoWrap(50),
         {"the quick brown fox"},
         15,
         false},
        {"wrap without a width limit",
         "the quick brown fox",
         Wrap(0),
         {"the quick brown fox"},
         15,
         true},
        {"line spacing", "aa\nbb\ncc", spaced, {"aa", "bb", "cc"}, 75, true},
        {"empty", "", Wrap(100), {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutResult r = LayoutText(c.text, c.settings, Mono, MonoLineHeight);
        EXPECT_EQ(Texts(r), c.lines);
        // Stays 0 for the empty text, which must report a width of 0.
        float widest = 0;
        for (const TextLine& line : r.lines) {
            EXPECT_FLOAT_EQ(line.width, Mono(line.text, 10)) << line.text;
            widest = std::max(widest, line.width);
        }
        EXPECT_FLOAT_EQ(r.width, widest);
        EXPECT_FLOAT_EQ(r.height, c.height);
        EXPECT_EQ(r.fits, c.fits);
        EXPECT_EQ(r.pixelSize, 10);
        // The line height is the font's own, so it is 15 in the case with doubled spacing too.
        EXPECT_FLOAT_EQ(r.lineHeight, 15);
    }
}

// A character is pixelSize wide and a line 1.5 x pixelSize high.
TEST(TextLayout, BestFitTakesTheLargestSizeThatFitsOrFallsBackToTheSmallest) {
    // A width or height of 0 leaves that direction unlimited.
    auto box = [](float w, float h, bool wrap = false, int minSize = 2, int maxSize = 40) {
        TextLayoutSettings s;
        s.pixelSize = 10;  // ignored by best fit
        s.bestFit = true;
        s.wrap = wrap;
        s.maxWidth = w;
        s.maxHeight = h;
        s.minSize = minSize;
        s.maxSize = maxSize;
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        TextLayoutSettings settings;
        int size;
        bool fits;
        std::size_t lines;
    };
    // The sizes follow from the limits: "abcd" gives 100 / 4 = 25, and two lines of 1.5 * 20 fill
    // a height of 60. Unwrapped, 11 characters take 99 at size 9 and 110 at size 10. With minSize
    // 5, eight characters need 40 of the 30 allowed, so 5 is returned with fits false.
    const Case cases[] = {
        {"width bound", "abcd", box(100, 100), 25, true, 1},
        {"height bound", "ab\ncd", box(1000, 60), 20, true, 2},
        // Three lines of "aaa"-sized words up to size 22 (99 px high); at 23 they are too tall,
        // and larger sizes only make more lines. Without wrapping it would be size 9.
        {"wraps while fitting", "aaa bbb ccc", box(100, 100, true), 22, true, 3},
        {"no wrap", "aaa bbb ccc", box(100, 100), 9, true, 1},
        {"unlimited box takes maxSize", "a", box(0, 0), 40, true, 1},
        {"maxSize caps", "a", box(1000, 1000, false, 5, 12), 12, true, 1},
        {"nothing fits", "abcdefgh", box(10, 100), 2, false, 1},
        {"minSize holds although smaller would fit", "abcdefgh", box(30, 100, false, 5), 5, false,
         1},
        {"too tall even at minSize", "a\nb\nc", box(100, 8), 2, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutResult r = LayoutText(c.text, c.settings, Mono, MonoLineHeight);
        EXPECT_EQ(r.pixelSize, c.size);
        EXPECT_EQ(r.fits, c.fits);
        EXPECT_EQ(r.lines.size(), c.lines);
        EXPECT_FLOAT_EQ(r.lineHeight, MonoLineHeight(c.size));
        // The line count check above does not stop the test, so the index needs its own guard.
        if (!r.lines.empty()) {
            EXPECT_FLOAT_EQ(r.lines[0].width, Mono(r.lines[0].text, c.size));
        }
    }
}

TEST(TextLayout, PreferredWidthIsTheWidestLineUnwrapped) {
    // The middle line has 8 characters, so 80; counting the carriage return would give 90.
    EXPECT_FLOAT_EQ(PreferredWidth("ab\nabcd efg\r\nabc", 10, Mono), 80);
    EXPECT_FLOAT_EQ(PreferredWidth("가나", 20, Mono), 40);
    EXPECT_FLOAT_EQ(PreferredWidth("", 10, Mono), 0);
    EXPECT_FLOAT_EQ(PreferredWidth("\n\n", 10, Mono), 0);
}

// DejaVu Sans through the font cache: the numbers layout works with are the ones drawn.
TEST(TextLayout, FontCacheMeasuresWhatItRenders) {
    FontCache& cache = FontCache::Instance();
    const std::string font = FontCache::DEFAULT_FONT;
    auto wide = cache.Measure(font, "WWW", 20);
    auto narrow = cache.Measure(font, "iii", 20);
    auto big = cache.Measure(font, "WWW", 40);
    // Measure can come back empty, so this must stop the test before the values are dereferenced.
    ASSERT_TRUE(wide && narrow && big);
    EXPECT_GT(wide->x, narrow->x);
    EXPECT_GT(big->x, wide->x);
    EXPECT_GT(big->y, wide->y);
    int lineHeight = cache.LineHeight(font, 20);
    EXPECT_GT(lineHeight, 0);
    EXPECT_GT(cache.LineHeight(font, 40), lineHeight);

    for (const char* text : {"WWW", "Hello, world", "naïve café", "x"}) {
        for (int size : {12, 20, 33}) {
            auto m = cache.Measure(font, text, size);
            auto texture = cache.Render(font, text, size, Color::White());
            ASSERT_TRUE(m && texture) << text;
            // Compared exactly, without tolerance: a label laid out by measuring must match its
            // texture to the pixel.
            EXPECT_EQ(m->x, static_cast<float>(texture->width())) << text << " @" << size;
            EXPECT_EQ(m->y, static_cast<float>(texture->height())) << text << " @" << size;
        }
    }

    // Empty text is a valid measurement, not a failure: no width, but a full line's height.
    auto empty = cache.Measure(font, "", 20);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->x, 0.0f);
    EXPECT_EQ(empty->y, static_cast<float>(lineHeight));

    // The convenience wrappers feed layout the same numbers.
    MeasureFn measure = FontMeasure(font);
    EXPECT_EQ(measure("WWW", 20), wide->x);
    EXPECT_EQ(FontLineHeight(font)(20), static_cast<float>(lineHeight));
    TextLayoutSettings s;
    s.pixelSize = 20;
    s.wrap = true;
    // One pixel short of the whole text, so the break must fall at the space.
    s.maxWidth = measure("WWW WWW", 20) - 1;
    TextLayoutResult r = LayoutText("WWW WWW", s, measure, FontLineHeight(font));
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"WWW", "WWW"}));
    EXPECT_FLOAT_EQ(r.width, wide->x);
}

TEST(TextLayout, UnusableFontMeasuresNothingAndSaysSoOnce) {
    // Must exist before the first failing call, or the single message would be missed.
    log::Capture capture;
    FontCache& cache = FontCache::Instance();
    const std::string missing = "/no/such/measured-font.ttf";
    // A file that is there but is no font.
    const std::string notAFont = LL_TEST_FIXTURES "/engine/ui/TextLayoutTest.cpp";
    for (const std::string& font : {missing, notAFont}) {
        for (int size : {10, 20, 30}) {
            // Each font fails ten times here: three calls at three sizes, then one through
            // FontMeasure. The single message expected below therefore means one per font, not one
            // per size or call.
            EXPECT_FALSE(cache.Measure(font, "abc", size));
            EXPECT_FALSE(cache.Measure(font, "", size));
            EXPECT_EQ(cache.LineHeight(font, size), 0);
        }
        // The wrapper returns a plain number, so a failed measurement becomes a width of 0.
        EXPECT_EQ(FontMeasure(font)("abc", 20), 0.0f);
    }
    EXPECT_EQ(capture.Count("measured-font.ttf"), 1);
    EXPECT_EQ(capture.Count("TextLayoutTest.cpp"), 1);
}
