// The eight pens: the texture a drawn line is made of, the pen shown under the finger while
// drawing, and its picture in the shop.
//
//   Line_Pen_0N  sheet "Image/Pens/Lines", 64 x 32: the line's material, u along it, v across.
//                The strips are already coloured; draw them with a white material colour.
//   Color_Pen_0N sheet "Image/Pens/Lines", 8 x 8: the pen's main colour as a flat swatch, for
//                anything that wants the colour without the texture (particles, UI tints).
//   Pen_0N       sheet "Image/Pens/Pens_InGame", 96 x 96, pivot on the tip at the lower left.
//   UI_Pen_0N    sheet "Image/Pens/Pens_UI", 160 x 160, the pen over a sample stroke.
//
// Pens and their main colours:
//   00 Pencil  #4A4A52    01 Crayon #E8483B    02 Marker #2F7FE0    03 Brush #23232B
//   04 Chalk   #F4F1E8    05 Rainbow #F5A623   06 Neon  #39F0E0    07 Gold  #E8B730
#include <array>
#include <cmath>
#include <string>

#include "tools/artgen/ArtBook.h"
#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

using paint::Circle;
using paint::Hex;
using paint::INK;
using paint::OUTLINE;
using paint::PI;
using paint::Rgb;
using paint::RoundedRect;

// Bakes four sprites for each pen from one table of looks. The kind selects a branch in two
// routines: LineStrip paints the line's texture, and PenShape draws the pen along the x axis with
// its tip at the origin. The in-game and shop pictures place and turn that shape, and the shop
// picture also uses the strip as the texture of a sample stroke. A new kind therefore needs a
// table entry and a branch in both routines.
enum class Kind { Pencil, Crayon, Marker, Brush, Chalk, Rainbow, Neon, Gold };

// `main` is the colour of the mark and of the swatch, `body` that of the barrel. Rainbow takes its
// strip and barrel from RAINBOW, so its main colour shows only in the swatch.
struct PenLook {
    Kind kind;
    Rgb main;
    Rgb body;
};

// The position in this table becomes the number in the sprite names, so reordering entries gives
// existing names to different pens.
const std::array<PenLook, 8> PENS{{
    {Kind::Pencil, Hex(0x4A4A52), Hex(0xF7C531)},
    {Kind::Crayon, Hex(0xE8483B), Hex(0xE8483B)},
    {Kind::Marker, Hex(0x2F7FE0), Hex(0x2F7FE0)},
    {Kind::Brush, Hex(0x23232B), Hex(0xB5703D)},
    {Kind::Chalk, Hex(0xF4F1E8), Hex(0xF4F1E8)},
    {Kind::Rainbow, Hex(0xF5A623), Hex(0xFFFFFF)},
    {Kind::Neon, Hex(0x39F0E0), Hex(0x2B2D3A)},
    {Kind::Gold, Hex(0xE8B730), Hex(0xE8B730)},
}};

// Listed from top to bottom of the strip and from tip to end of the barrel. PenShape also takes
// entry 5 for the pencil point, so the list must keep at least six colours.
const std::array<Rgb, 6> RAINBOW{Hex(0xE8483B), Hex(0xF5A623), Hex(0xF7E04A),
                                 Hex(0x5CC45A), Hex(0x2F7FE0), Hex(0x8E55D6)};

// ---------------------------------------------------------------------------------------------
// Line strips: u along (x), v across (y). Edges fade a little so the round caps look soft.

void LineStrip(cairo_t* cr, double w, double h, const PenLook& pen) {
    // Most kinds leave clear margins above and below, so lines differ in weight at the same strip
    // height: the pencil fills 0.6 of it, the brush 0.84. Neon uses the whole height but fades out
    // towards the edges.
    switch (pen.kind) {
        case Kind::Pencil:
            paint::Set(cr, pen.main);
            cairo_rectangle(cr, 0, h * 0.2, w, h * 0.6);
            cairo_fill(cr);
            for (int i = 0; i < 60; ++i) {
                // x and y use different salts; a shared one would put the flecks on a diagonal
                // line.
                double x = paint::Hash(i, 1) * w, y = h * (0.2 + 0.6 * paint::Hash(i, 2));
                cairo_rectangle(cr, x, y, 3, 1);
                paint::Fill(cr, paint::WHITE, 0.25);
            }
            break;
        case Kind::Crayon:
            paint::Set(cr, pen.main);
            cairo_rectangle(cr, 0, h * 0.15, w, h * 0.7);
            cairo_fill(cr);
            // Waxy streaks and a rough, broken edge.
            for (int i = 0; i < 40; ++i) {
                double x = paint::Hash(i, 3) * w, y = h * (0.15 + 0.7 * paint::Hash(i, 4));
                cairo_rectangle(cr, x, y, 6 + 6 * paint::Hash(i, 5), 1.5);
                paint::Fill(cr, paint::WHITE, 0.35);
            }
            for (int i = 0; i < 16; ++i) {
                double x = i * w / 16;
                // Collects bites 2 to 5 deep along both edges, one for each sixteenth of the
                // width, to be erased in a single fill below.
                cairo_rectangle(cr, x, h * 0.15, w / 16, 2 + 3 * paint::Hash(i, 6));
                // The same salt sets both the start and the height, so each lower bite ends
                // exactly at the band's edge, 0.85h.
                cairo_rectangle(cr, x, h * 0.85 - 2 - 3 * paint::Hash(i, 7), w / 16,
                                2 + 3 * paint::Hash(i, 7));
            }
            // CLEAR removes pixels whatever the source colour is. The operator must go back to
            // OVER afterwards, or later drawing on this context would erase too.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            break;
        case Kind::Marker: {
            paint::Set(cr, pen.main);
            cairo_rectangle(cr, 0, h * 0.1, w, h * 0.8);
            cairo_fill(cr);
            cairo_rectangle(cr, 0, h * 0.3, w, h * 0.22);
            paint::Fill(cr, paint::WHITE, 0.25);
            // The two darker edges lie inside the band, so they do not make the line any wider.
            cairo_rectangle(cr, 0, h * 0.1, w, 3);
            cairo_rectangle(cr, 0, h * 0.9 - 3, w, 3);
            paint::Fill(cr, Hex(0x1C4F96));
            break;
        }
        case Kind::Brush:
            paint::Set(cr, pen.main);
            cairo_rectangle(cr, 0, h * 0.08, w, h * 0.84);
            cairo_fill(cr);
            // Dry bristle streaks.
            for (int i = 0; i < 7; ++i) {
                double y = h * (0.12 + 0.76 * paint::Hash(i, 8));
                double x = paint::Hash(i, 9) * w * 0.5;
                // Streaks start in the first half and cover at most 0.7 of the width, so none runs
                // through the whole strip.
                cairo_rectangle(cr, x, y, w * (0.3 + 0.4 * paint::Hash(i, 10)), 1.2);
                paint::Fill(cr, Hex(0x6A6A78), 0.7);
            }
            break;
        case Kind::Chalk:
            // There is no solid band underneath. At 64 x 32 the 400 specks add up to little more
            // than the area they are scattered over, and since they overlap, holes remain and give
            // the grainy look.
            for (int i = 0; i < 400; ++i) {
                double x = paint::Hash(i, 11) * w, y = h * (0.15 + 0.7 * paint::Hash(i, 12));
                cairo_rectangle(cr, x, y, 2, 2);
                paint::Fill(cr, pen.main, 0.55 + 0.45 * paint::Hash(i, 13));
            }
            break;
        case Kind::Rainbow:
            for (std::size_t i = 0; i < RAINBOW.size(); ++i) {
                // Each band is half a unit taller than its share and the next one paints over the
                // excess, which hides the seams that antialiasing would leave.
                cairo_rectangle(cr, 0, h * 0.1 + i * h * 0.8 / RAINBOW.size(), w,
                                h * 0.8 / RAINBOW.size() + 0.5);
                paint::Fill(cr, RAINBOW[i]);
            }
            break;
        case Kind::Neon: {
            cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgba(glow, 0.0, pen.main.r, pen.main.g, pen.main.b, 0);
            cairo_pattern_add_color_stop_rgba(glow, 0.35, pen.main.r, pen.main.g, pen.main.b, 0.8);
            // White core in the middle, with the pen colour mirrored on both sides and fading to
            // nothing at the edges.
            cairo_pattern_add_color_stop_rgba(glow, 0.5, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(glow, 0.65, pen.main.r, pen.main.g, pen.main.b, 0.8);
            cairo_pattern_add_color_stop_rgba(glow, 1.0, pen.main.r, pen.main.g, pen.main.b, 0);
            // The gradient is filled directly, because paint::Fill would replace it with a flat
            // colour.
            cairo_set_source(cr, glow);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
            break;
        }
        case Kind::Gold: {
            cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, h);
            // The outer stops at 0.1 and 0.9 match the band drawn below, so the dark gold falls
            // exactly on its edges.
            cairo_pattern_add_color_stop_rgb(metal, 0.1, 0.62, 0.42, 0.08);
            cairo_pattern_add_color_stop_rgb(metal, 0.35, 1.0, 0.92, 0.55);
            cairo_pattern_add_color_stop_rgb(metal, 0.6, pen.main.r, pen.main.g, pen.main.b);
            cairo_pattern_add_color_stop_rgb(metal, 0.9, 0.62, 0.42, 0.08);
            cairo_set_source(cr, metal);
            cairo_rectangle(cr, 0, h * 0.1, w, h * 0.8);
            cairo_fill(cr);
            cairo_pattern_destroy(metal);
            for (int i = 0; i < 3; ++i) {
                paint::Star(cr, w * (0.15 + 0.33 * i), h * (0.35 + 0.3 * paint::Hash(i, 14)), 4,
                            1.3, 4);
                paint::Fill(cr, paint::WHITE, 0.9);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pen itself, lying along +x from its tip at the origin, `len` long and `thick` across.

void PenShape(cairo_t* cr, const PenLook& pen, double len, double thick) {
    // The shape is centred on y = 0 and reaches r to either side. Parts are painted from back to
    // front, with later ones covering the ends of earlier ones.
    double r = thick / 2;
    double cone = thick * 1.2;  // length of the sharpened or tapered tip
    // With cairo's default mitred joins, the outline would run out to a spike beyond the pointed
    // tips.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Draws one section of the barrel between two positions on the axis; `to` must be greater than
    // `from`.
    auto body = [&](double from, double to, Rgb color, double radius) {
        RoundedRect(cr, from, -r, to - from, thick, radius);
        paint::FillOutline(cr, color, OUTLINE);
    };
    // Draws a sharpened cone and then a smaller triangle from the same origin. pointFrac scales
    // both its length and its width, so it follows the cone's sides: 0.4 colours the first 0.4 of
    // the cone.
    auto tip = [&](Rgb wood, Rgb point, double pointFrac) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, cone, -r + 1);
        cairo_line_to(cr, cone, r - 1);
        cairo_close_path(cr);
        paint::FillOutline(cr, wood, OUTLINE);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, cone * pointFrac, -r * pointFrac);
        cairo_line_to(cr, cone * pointFrac, r * pointFrac);
        cairo_close_path(cr);
        paint::FillOutline(cr, point, 2.0);
    };
    switch (pen.kind) {
        case Kind::Pencil:
            body(cone, len - thick * 0.9, pen.body, 2);
            cairo_move_to(cr, cone, 0);
            cairo_line_to(cr, len - thick * 0.9, 0);
            paint::Stroke(cr, Hex(0xD9A21E), 2.0);
            // The sections overlap on purpose: the metal starts 0.3 thick before the barrel ends,
            // and the eraser 0.1 thick before the metal ends, so no gap opens between them.
            body(len - thick * 1.2, len - thick * 0.6, paint::GREY, 1);
            body(len - thick * 0.7, len, Hex(0xF49AB0), r * 0.8);
            tip(Hex(0xF3D4A6), pen.main, 0.4);
            break;
        case Kind::Crayon:
            body(cone, len, pen.body, r * 0.6);
            // Paper wrapper with zigzag bands.
            for (double x : {len * 0.35, len * 0.75}) {
                cairo_move_to(cr, x, -r);
                // Crosses the barrel in six steps from -r to r while x switches between 0 and 5,
                // giving a zigzag of three teeth.
                for (int i = 0; i <= 6; ++i)
                    cairo_line_to(cr, x + (i % 2 == 0 ? 0 : 5), -r + i * thick / 6);
                paint::Stroke(cr, Hex(0x7A1E17), 2.5);
            }
            RoundedRect(cr, len * 0.42, -r * 0.45, len * 0.25, r * 0.9, 3);
            paint::Fill(cr, paint::WHITE, 0.85);
            cairo_move_to(cr, 0, 0);
            // The lower curve mirrors this one across the axis, and the steep start at the origin
            // makes the wax tip blunter than a pencil cone.
            cairo_curve_to(cr, cone * 0.3, -r * 0.6, cone * 0.6, -r + 1, cone, -r + 1);
            cairo_line_to(cr, cone, r - 1);
            cairo_curve_to(cr, cone * 0.6, r - 1, cone * 0.3, r * 0.6, 0, 0);
            cairo_close_path(cr);
            paint::FillOutline(cr, pen.main, OUTLINE);
            break;
        case Kind::Marker:
            body(cone * 1.2, len, pen.body, r * 0.5);
            // Painted over the front of the barrel. It needs 0.4 len to be larger than 1.2 cone,
            // so the pen must be longer than 3.6 times its thickness; the in-game pen is about 6.3
            // times and the shop pen 5.2.
            body(cone * 1.2, len * 0.4, Hex(0x1C4F96), r * 0.5);  // the cap end
            cairo_rectangle(cr, len * 0.55, -r * 0.5, len * 0.3, r);
            paint::Fill(cr, paint::WHITE, 0.8);
            // Chisel felt tip.
            cairo_move_to(cr, 0, -r * 0.2);
            cairo_line_to(cr, cone * 1.2, -r * 0.7);
            cairo_line_to(cr, cone * 1.2, r * 0.7);
            cairo_line_to(cr, 2, r * 0.4);
            cairo_close_path(cr);
            paint::FillOutline(cr, pen.main, OUTLINE);
            break;
        case Kind::Brush:
            body(cone * 2.2, len, pen.body, r * 0.9);
            // Reaches from under the hair, which ends at 1.7 cone, to over the handle, which
            // starts at 2.2 cone, so it hides both joints.
            body(cone * 1.6, cone * 2.6, paint::GREY, 2);  // the metal band
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, cone * 0.6, -r * 0.2, cone * 0.9, -r * 1.1, cone * 1.7, -r * 0.8);
            cairo_line_to(cr, cone * 1.7, r * 0.8);
            cairo_curve_to(cr, cone * 0.9, r * 1.1, cone * 0.6, r * 0.2, 0, 0);
            cairo_close_path(cr);
            paint::FillOutline(cr, pen.main, OUTLINE);
            break;
        case Kind::Chalk:
            // Chalk has no cone: the stick starts at the origin and takes only 0.7 of the length,
            // so it looks like a short stub.
            body(0, len * 0.7, pen.body, r);
            Circle(cr, 3, 0, r * 0.6);
            paint::Fill(cr, Hex(0xD8D3C4));
            for (int i = 0; i < 12; ++i) {
                // The offsets stay within 0.35 thick of the axis, which keeps the specks on the
                // stick.
                Circle(cr, len * 0.7 * paint::Hash(i, 15), (paint::Hash(i, 16) - 0.5) * thick * 0.7,
                       1.2);
                paint::Fill(cr, Hex(0xC9C3B0));
            }
            break;
        case Kind::Rainbow: {
            cairo_save(cr);
            RoundedRect(cr, cone, -r, len - cone, thick, r * 0.5);
            // The square colour bands are trimmed to the rounded barrel. The outline follows after
            // the restore, so the clip does not cut it in half.
            cairo_clip(cr);
            for (std::size_t i = 0; i < RAINBOW.size(); ++i) {
                cairo_rectangle(cr, cone + i * (len - cone) / RAINBOW.size(), -r,
                                (len - cone) / RAINBOW.size() + 0.5, thick);
                paint::Fill(cr, RAINBOW[i]);
            }
            cairo_restore(cr);
            RoundedRect(cr, cone, -r, len - cone, thick, r * 0.5);
            paint::Stroke(cr, INK, OUTLINE);
            tip(Hex(0xF3D4A6), RAINBOW[5], 0.45);
            // The star reaches 1.1r + 2 beyond len, so callers need to leave room past the nominal
            // end.
            paint::Star(cr, len + 2, 0, r * 1.1, r * 0.5);
            paint::FillOutline(cr, paint::SUN, 2.0);
            break;
        }
        case Kind::Neon:
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, len, 0);
            // The halo lies under everything else. The round cap set above lets it extend 1.1
            // thick past both ends as well as to the sides.
            paint::Stroke(cr, pen.main, thick * 2.2, 0.25);
            body(cone, len, pen.body, r * 0.5);
            cairo_rectangle(cr, cone + 4, -r * 0.3, len - cone - 10, r * 0.6);
            paint::Fill(cr, pen.main);
            tip(Hex(0x55586A), pen.main, 0.5);
            break;
        case Kind::Gold: {
            // The barrel starts at 1.4 cone, exactly where the back of the nib ends, so these two
            // values must change together.
            body(cone * 1.4, len, pen.body, r * 0.7);
            cairo_rectangle(cr, cone * 1.4, -r * 0.5, len - cone * 1.4, r * 0.35);
            paint::Fill(cr, paint::WHITE, 0.5);
            body(len * 0.55, len * 0.62, Hex(0xA8801E), 1);
            // A fountain pen nib.
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, cone * 0.6, -r * 0.5, cone, -r, cone * 1.4, -r * 0.8);
            cairo_line_to(cr, cone * 1.4, r * 0.8);
            cairo_curve_to(cr, cone, r, cone * 0.6, r * 0.5, 0, 0);
            cairo_close_path(cr);
            paint::FillOutline(cr, Hex(0xF4E6B0), OUTLINE);
            // The slit stops just short of the small hole at 0.95 cone, and the hole's dot covers
            // its end.
            cairo_move_to(cr, 1, 0);
            cairo_line_to(cr, cone * 0.9, 0);
            paint::Stroke(cr, INK, 1.5);
            Circle(cr, cone * 0.95, 0, 2);
            paint::Fill(cr, INK);
            break;
        }
    }
}

// Under the finger: the pen leaning up to the right, its tip at the lower left corner.
void PenInGame(cairo_t* cr, double w, double h, const PenLook& pen) {
    // This point is the sprite's pivot: 0.1 from the left and, with cairo's y pointing down, 0.1
    // from the bottom. Moving it means changing the 0.1, 0.1 in BakePens too, or the line would
    // not start at the tip.
    cairo_translate(cr, w * 0.1, h * 0.9);
    // A negative angle turns the pen upwards, since y points down.
    cairo_rotate(cr, -PI / 4);
    // 0.8 of the diagonal takes the pen from the 0.1 mark in one corner to the 0.1 mark in the
    // opposite one: at 96 x 96, from (9.6, 86.4) to (86.4, 9.6).
    PenShape(cr, pen, std::hypot(w, h) * 0.8, w * 0.18);
}

// In the shop: a round backdrop, a sample stroke of the line and the pen across it.
void PenShop(cairo_t* cr, double w, double h, const PenLook& pen) {
    Circle(cr, w / 2, h / 2, w * 0.46);
    // Chalk is almost white and would vanish on cream, so it gets a dark green backdrop.
    paint::FillOutline(cr, pen.kind == Kind::Chalk ? Hex(0x3C5A48) : paint::CREAM, OUTLINE);
    // A wavy stroke of the line's strip.
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
    cairo_t* sc = cairo_create(strip);
    LineStrip(sc, 64, 32, pen);
    cairo_destroy(sc);
    cairo_pattern_t* texture = cairo_pattern_create_for_surface(strip);
    cairo_matrix_t m;
    // A pattern matrix maps from the picture to the texture, so the scale is texture size over
    // covered size. The translation below is applied first: at 160 x 160, x from 24 to 136 maps to
    // 0 to 64, and y from 89.6 to 124.8 to 0 to 32.
    cairo_matrix_init_scale(&m, 64.0 / (w * 0.7), 32.0 / (h * 0.22));
    cairo_matrix_translate(&m, -w * 0.15, -h * 0.56);
    cairo_pattern_set_matrix(texture, &m);
    // The stroke's round left cap reaches past the mapped area; padding repeats the border pixels
    // there instead of leaving it empty.
    cairo_pattern_set_extend(texture, CAIRO_EXTEND_PAD);
    cairo_move_to(cr, w * 0.18, h * 0.68);
    cairo_curve_to(cr, w * 0.35, h * 0.5, w * 0.5, h * 0.85, w * 0.8, h * 0.62);
    cairo_set_line_width(cr, h * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Set directly, because paint::Stroke would replace the texture with a flat colour.
    cairo_set_source(cr, texture);
    cairo_stroke(cr);
    // cairo counts references, so the context can still hold the pattern, and the pattern its
    // surface, after these calls give up ours.
    cairo_pattern_destroy(texture);
    cairo_surface_destroy(strip);
    cairo_save(cr);
    cairo_translate(cr, w * 0.22, h * 0.8);
    cairo_rotate(cr, -PI / 4);
    // Drawn last so that it lies over the sample stroke. At a width of 160 the pen is 124.8 long
    // and 24 thick.
    PenShape(cr, pen, w * 0.78, w * 0.15);
    cairo_restore(cr);
}

}  // namespace

void BakePens(ArtBook& book) {
    for (std::size_t i = 0; i < PENS.size(); ++i) {
        // The callbacks capture this copy by value, so each keeps its own look after the loop has
        // moved on.
        const PenLook pen = PENS[i];
        // The fixed zero gives two digits only for indexes up to 9; an eleventh pen would be named
        // 010.
        const std::string n = "0" + std::to_string(i);
        book.AddSprite("Image/Pens/Lines",
                       {"Line_Pen_" + n, 64, 32, 0.5, 0.5,
                        [pen](cairo_t* cr, double w, double h) { LineStrip(cr, w, h, pen); }});
        book.AddSprite("Image/Pens/Lines",
                       {"Color_Pen_" + n, 8, 8, 0.5, 0.5, [pen](cairo_t* cr, double w, double h) {
                            // Filled to the edges without an outline, so the whole swatch holds a
                            // single colour.
                            cairo_rectangle(cr, 0, 0, w, h);
                            paint::Fill(cr, pen.main);
                        }});
        book.AddSprite("Image/Pens/Pens_InGame",
                       {"Pen_" + n, 96, 96, 0.1, 0.1,
                        [pen](cairo_t* cr, double w, double h) { PenInGame(cr, w, h, pen); }});
        book.AddSprite("Image/Pens/Pens_UI",
                       {"UI_Pen_" + n, 160, 160, 0.5, 0.5,
                        [pen](cairo_t* cr, double w, double h) { PenShop(cr, w, h, pen); }});
    }
}

}  // namespace artgen
