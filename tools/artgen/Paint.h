#pragma once

// Small drawing helpers shared by the effect, obstacle and UI art: one flat, friendly style
// with rounded shapes, dark outlines and a warm palette.
#include <cairo.h>

#include <cmath>

namespace artgen::paint {

struct Rgb {
    double r, g, b;
};

inline constexpr double PI = 3.14159265358979323846;
// The outline width at baked size (about 1.5 px on screen).
inline constexpr double OUTLINE = 3.0;

// 0xRRGGBB as a colour.
constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// The palette.
inline constexpr Rgb INK{0.19, 0.13, 0.14};  // outlines
inline constexpr Rgb CREAM{1.0, 0.96, 0.86};
inline constexpr Rgb WHITE{1.0, 1.0, 1.0};
inline constexpr Rgb SUN{1.0, 0.80, 0.22};  // gold, stars
inline constexpr Rgb SUN_DARK{0.90, 0.58, 0.10};
inline constexpr Rgb CORAL{0.96, 0.42, 0.33};  // primary buttons, alerts
inline constexpr Rgb CORAL_DARK{0.78, 0.27, 0.22};
inline constexpr Rgb BERRY{0.82, 0.16, 0.22};  // blood, danger
inline constexpr Rgb LEAF{0.45, 0.74, 0.33};
inline constexpr Rgb LEAF_DARK{0.29, 0.55, 0.22};
inline constexpr Rgb SKY{0.42, 0.72, 0.93};
inline constexpr Rgb WATER{0.28, 0.60, 0.86};
inline constexpr Rgb WATER_DARK{0.18, 0.44, 0.72};
inline constexpr Rgb PLUM{0.55, 0.36, 0.72};  // portals
inline constexpr Rgb SAND{0.93, 0.78, 0.53};
inline constexpr Rgb SAND_DARK{0.78, 0.60, 0.36};
inline constexpr Rgb STONE{0.62, 0.58, 0.56};
inline constexpr Rgb STONE_DARK{0.43, 0.39, 0.38};
inline constexpr Rgb WOOD{0.72, 0.48, 0.30};
inline constexpr Rgb WOOD_DARK{0.52, 0.33, 0.20};
inline constexpr Rgb GREY{0.66, 0.66, 0.68};

inline Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline void Set(cairo_t* cr, Rgb c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::fmax(0.0, std::fmin(r, std::fmin(w, h) / 2.0));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

inline void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_close_path(cr);
}

// Fills the current path and strokes it with the outline, then clears it.
inline void FillOutline(cairo_t* cr, Rgb fill, double width = OUTLINE, double alpha = 1.0) {
    Set(cr, fill, alpha);
    cairo_fill_preserve(cr);
    Set(cr, INK, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

inline void Fill(cairo_t* cr, Rgb fill, double alpha = 1.0) {
    Set(cr, fill, alpha);
    cairo_fill(cr);
}

inline void Stroke(cairo_t* cr, Rgb color, double width, double alpha = 1.0) {
    Set(cr, color, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A star of n points around (x, y).
inline void Star(cairo_t* cr, double x, double y, double outer, double inner, int points = 5) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        double a = -PI / 2 + i * PI / points;
        if (i == 0)
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A soft white highlight across the top of a shape already on the path (preserved).
inline void Shine(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.35) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    RoundedRect(cr, x + w * 0.12, y + h * 0.1, w * 0.76, h * 0.28, h * 0.14);
    Set(cr, WHITE, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Deterministic noise for scattering dots and pebbles: the same seed gives the same art.
inline double Hash(int i, int salt = 0) {
    unsigned v = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v % 10000u) / 10000.0;
}

}  // namespace artgen::paint
