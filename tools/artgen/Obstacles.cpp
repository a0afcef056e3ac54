// The stage pieces: goals, hazards, water, portals, floors, walls and the stage backgrounds.
#include <cmath>
#include <string>

#include "tools/artgen/ArtBook.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

using namespace paint;

const std::string SHEET = "Image/Obstacles/Obstacles";

// Puts a sprite on the one sheet that the stage pieces share; only the backgrounds bypass it. px
// and py are the pivot as fractions of the size, and py counts up from the foot: 0.0 is the bottom
// edge and 1.0 the top, while the drawing code's y runs downward from 0 at the top.
void Add(ArtBook& book, const std::string& name, int w, int h, double px, double py, DrawFn draw) {
    book.AddSprite(SHEET, {name, w, h, px, py, std::move(draw)});
}

// The plate the goal's counter is written on.
void DrawPlate(cairo_t* cr, double x, double y, double w, double h) {
    // The corner radius follows the height, so plates of different sizes keep the same look. The
    // inner line is inset 8 px on each side, hence w - 16 and h - 16.
    RoundedRect(cr, x, y, w, h, h * 0.3);
    FillOutline(cr, CREAM, OUTLINE * 1.2);
    RoundedRect(cr, x + 8, y + 8, w - 16, h - 16, h * 0.2);
    Stroke(cr, SUN_DARK, 2.0, 0.6);
}

void DrawFlag(cairo_t* cr, double w, double h) {
    double poleX = w * 0.3;
    // Ground mound.
    cairo_save(cr);
    // The ellipse is a unit circle under a scale. Cairo keeps the path across cairo_restore, so
    // FillOutline below strokes it with the scale gone and the outline stays equally thick all
    // round. At 320 x 400 the mound is centred on y 380, with radii of about 134 and 16.
    cairo_translate(cr, w / 2, h - 20);
    cairo_scale(cr, w * 0.42, 16);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    FillOutline(cr, LEAF);
    // The pole runs from 0.06 to 0.96 of the height, 24 to 384 at h 400, so its foot ends inside
    // the mound, which spans 364 to 396.
    RoundedRect(cr, poleX - 8, h * 0.06, 16, h * 0.9, 8);
    FillOutline(cr, WOOD);
    Circle(cr, poleX, h * 0.06, 14);
    FillOutline(cr, SUN);
    // The cloth, waving.
    cairo_move_to(cr, poleX + 8, h * 0.1);
    cairo_curve_to(cr, w * 0.55, h * 0.05, w * 0.7, h * 0.18, w * 0.94, h * 0.12);
    // The free edge steps in to 0.86 w halfway down and back out to 0.94 w, which cuts the
    // swallowtail notch.
    cairo_line_to(cr, w * 0.86, h * 0.25);
    cairo_line_to(cr, w * 0.94, h * 0.38);
    cairo_curve_to(cr, w * 0.7, h * 0.44, w * 0.55, h * 0.31, poleX + 8, h * 0.36);
    cairo_close_path(cr);
    FillOutline(cr, CORAL);
    Star(cr, w * 0.6, h * 0.23, 26, 11);
    FillOutline(cr, SUN, 2.0);
    // Drawn last so that it covers the pole; at h 400 it takes y 220 to 300, below the cloth.
    DrawPlate(cr, w * 0.12, h * 0.55, w * 0.76, h * 0.2);
}

void DrawDoor(cairo_t* cr, double w, double h) {
    // An arched frame with an open door and the plate above.
    double top = h * 0.28;
    // Up the left side, over the arch, down the right. With y pointing down, an arc from PI to 2 *
    // PI passes over the top. Its centre is w / 2 and its radius 0.4 w, so it begins exactly at
    // the left side's x of 0.1 w and ends at 0.9 w.
    cairo_move_to(cr, w * 0.1, h - 6);
    cairo_line_to(cr, w * 0.1, top + w * 0.4);
    cairo_arc(cr, w / 2, top + w * 0.4, w * 0.4, PI, 2 * PI);
    cairo_line_to(cr, w * 0.9, h - 6);
    cairo_close_path(cr);
    FillOutline(cr, WOOD_DARK, OUTLINE * 1.2);
    // The opening shares the arch's centre with a radius of 0.3 w, so the frame is equally wide
    // all round: 32 px at w 320.
    cairo_move_to(cr, w * 0.2, h - 6);
    cairo_line_to(cr, w * 0.2, top + w * 0.4);
    cairo_arc(cr, w / 2, top + w * 0.4, w * 0.3, PI, 2 * PI);
    cairo_line_to(cr, w * 0.8, h - 6);
    cairo_close_path(cr);
    FillOutline(cr, Mix(SUN, WHITE, 0.5));
    // The door leaf, swung open.
    cairo_move_to(cr, w * 0.8, h - 6);
    // The hinge side lies on the opening's right edge at 0.8 w. The free side at 0.64 w starts
    // lower and ends higher, and that shortening makes the leaf look turned away.
    cairo_line_to(cr, w * 0.8, top + w * 0.2);
    cairo_line_to(cr, w * 0.64, top + w * 0.3);
    cairo_line_to(cr, w * 0.64, h - 20);
    cairo_close_path(cr);
    FillOutline(cr, WOOD);
    Circle(cr, w * 0.68, h * 0.7, 7);
    FillOutline(cr, SUN, 2.0);
    // At h 400 the plate ends at y 86 and the arch begins at 112, so the two stay apart.
    DrawPlate(cr, w * 0.14, 6, w * 0.72, h * 0.2);
}

void DrawThorns(cairo_t* cr, double w, double h, int count) {
    // Each spike gets an equal share of the width. Four on the 400 px sprite and one on the 100 px
    // sprite both give a step of 100, so the spikes match in size.
    double step = w / count;
    // A base strip, then the spikes.
    RoundedRect(cr, 2, h * 0.72, w - 4, h * 0.28 - 2, 10);
    FillOutline(cr, LEAF_DARK);
    for (int i = 0; i < count; ++i) {
        double x = i * step;
        // The feet sit at 0.82 h, below the strip's top at 0.72 h, so the spikes grow out of the
        // strip. Starting at 0.08 and ending at 0.92 of the step leaves 16 px between neighbours
        // at a step of 100.
        cairo_move_to(cr, x + step * 0.08, h * 0.82);
        cairo_line_to(cr, x + step * 0.5, 4);
        cairo_line_to(cr, x + step * 0.92, h * 0.82);
        cairo_close_path(cr);
        FillOutline(cr, Mix(STONE, WHITE, 0.3));
        cairo_move_to(cr, x + step * 0.5, 10);
        cairo_line_to(cr, x + step * 0.62, h * 0.6);
        Stroke(cr, WHITE, 3.0, 0.6);
    }
}

// open runs from 0 (nearly shut) to 1 (wide open) and drives the mouth, the teeth and the eyes
// together, so the frames differ in nothing else.
void DrawMaw(cairo_t* cr, double w, double h, double open) {
    // A sand mound with a toothy mouth opening upward.
    cairo_move_to(cr, 4, h - 4);
    cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.9, h * 0.3, w - 4, h - 4);
    cairo_close_path(cr);
    FillOutline(cr, SAND);
    double mw = w * 0.3 + w * 0.2 * open;
    // Half the mouth's height: at h 240 it grows from about 19 px shut to 91 px open.
    double mh = h * 0.08 + h * 0.3 * open;
    double cy = h * 0.62;
    cairo_save(cr);
    cairo_translate(cr, w / 2, cy);
    cairo_scale(cr, mw, mh);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    FillOutline(cr, Mix(BERRY, INK, 0.5), OUTLINE * 1.2);
    for (int i = 0; i < 6; ++i) {
        // The six teeth are centred from -0.8 to +0.8 of the mouth's half-width, since 5 * 0.32 is
        // 1.6. They spread with the mouth as it opens.
        double x = w / 2 - mw * 0.8 + i * mw * 0.32;
        cairo_move_to(cr, x - 12, cy - mh * 0.75);
        cairo_line_to(cr, x, cy - mh * 0.75 + 18 + 10 * open);
        cairo_line_to(cr, x + 12, cy - mh * 0.75);
        cairo_close_path(cr);
        FillOutline(cr, CREAM, 2.0);
    }
    // Eyes above the mouth.
    for (double ex : {0.38, 0.62}) {
        // The eyes rise by up to 6 px as the mouth opens; the pupils below must use the same
        // offset to stay centred.
        Circle(cr, w * ex, h * 0.44 - 6 * open, 14);
        FillOutline(cr, WHITE);
        Circle(cr, w * ex, h * 0.44 - 6 * open, 6);
        Fill(cr, INK);
    }
    for (int i = 0; i < 8; ++i) {
        // Separate salts make x and y independent of each other. Hash depends only on its
        // arguments, so the grains stay at the same spots in every frame of the mouth.
        Circle(cr, w * (0.15 + 0.7 * Hash(i, 21)), h * (0.8 + 0.15 * Hash(i, 22)), 4);
        Fill(cr, SAND_DARK);
    }
}

void DrawPress(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 4, 4, w - 8, h - 8, 24);
    FillOutline(cr, STONE, OUTLINE * 1.3);
    // FillOutline has used up the path, so the same rectangle is laid again for Shine, which clips
    // its highlight to it.
    RoundedRect(cr, 4, 4, w - 8, h - 8, 24);
    Shine(cr, 4, 4, w - 8, h - 8, 0.25);
    // Warning stripes along the bottom edge.
    cairo_save(cr);
    RoundedRect(cr, 16, h - 70, w - 32, 50, 12);
    // The clip keeps the slanted stripes inside the rounded panel, and preserving the path lets
    // the next Fill paint the panel's yellow.
    cairo_clip_preserve(cr);
    Fill(cr, SUN);
    // Stripes 24 px wide repeat every 48 px and lean 30 px to the right. The loop starts left of
    // the image so that the pattern is already running where the panel begins.
    for (double x = -40; x < w; x += 48) {
        cairo_move_to(cr, x, h - 20);
        cairo_line_to(cr, x + 24, h - 20);
        cairo_line_to(cr, x + 54, h - 70);
        cairo_line_to(cr, x + 30, h - 70);
        cairo_close_path(cr);
        Fill(cr, INK);
    }
    cairo_restore(cr);
    // The border is traced again after the clip is gone; stroked under the clip, it would lose its
    // outer half.
    RoundedRect(cr, 16, h - 70, w - 32, 50, 12);
    Stroke(cr, INK, OUTLINE);
    // Rivets.
    for (double x : {0.15, 0.85})
        for (double y : {0.18, 0.5}) {
            Circle(cr, w * x, h * y, 10);
            FillOutline(cr, STONE_DARK, 2.0);
        }
}

void DrawPit(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2 - 6, h / 2 - 6);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    FillOutline(cr, SAND_DARK, OUTLINE * 1.3);
    cairo_save(cr);
    // The hole is smaller than the rim and sits 0.06 h lower, so more of the far rim shows. At 400
    // x 160 about 28 px of rim is left at the top and 8 px at the bottom.
    cairo_translate(cr, w / 2, h / 2 + h * 0.06);
    cairo_scale(cr, w / 2 - 26, h / 2 - 24);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    // Made after the restore, so its centre and radius are in plain pixels and the shading is not
    // squashed with the ellipse.
    cairo_pattern_t* deep = cairo_pattern_create_radial(w / 2, h * 0.6, 0, w / 2, h * 0.6, w / 2);
    cairo_pattern_add_color_stop_rgb(deep, 0, 0.08, 0.05, 0.06);
    cairo_pattern_add_color_stop_rgb(deep, 1, 0.30, 0.20, 0.16);
    cairo_set_source(cr, deep);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so this gives up only the one taken
    // at creation.
    cairo_pattern_destroy(deep);
}

// Tileable in x and y: waves are whole periods of the tile.
void DrawWater(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, WATER);
    for (int row = 0; row < 4; ++row) {
        double y = h * (0.125 + row * 0.25);
        // Odd rows move by half of the w / 2 wave period, so crests stand above troughs of the
        // next row.
        double shift = row % 2 == 0 ? 0.0 : w / 4;
        // Starting at -1 and going on to 2 covers both side edges for either shift. At w 256 the
        // waves repeat every 128 px, so what leaves on the right continues on the left. The rows
        // stay clear of the top and bottom edges.
        for (int k = -1; k <= 2; ++k) {
            double x0 = shift + k * w / 2;
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + w / 8, y - 10, x0 + w / 8 * 2, y - 10, x0 + w / 4, y);
            Stroke(cr, Mix(WATER, WHITE, 0.55), 5.0, 0.9);
            cairo_move_to(cr, x0 + w / 4, y + 12);
            cairo_curve_to(cr, x0 + w / 8 * 3, y + 20, x0 + w / 2 - w / 16, y + 20, x0 + w / 2,
                           y + 12);
            Stroke(cr, WATER_DARK, 4.0, 0.6);
        }
    }
}

void DrawBank(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h * 0.6);
    Fill(cr, LEAF);
    cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
    Fill(cr, SAND_DARK);
    cairo_move_to(cr, 0, h * 0.6);
    cairo_line_to(cr, w, h * 0.6);
    Stroke(cr, INK, OUTLINE);
    for (int i = 0; i < 6; ++i) {
        // The half step at each end keeps the spacing even when copies lie side by side: at w 256
        // the dots are about 43 px apart, also across the join.
        Circle(cr, w * (i + 0.5) / 6, h * 0.8, 6);
        Fill(cr, SAND);
    }
}

void DrawPortal(cairo_t* cr, double w, double h, Rgb ring, bool arrow) {
    double cx = w / 2;
    double cy = h / 2;
    double r = std::fmin(w, h) / 2 - 6;
    Circle(cr, cx, cy, r);
    FillOutline(cr, ring, OUTLINE * 1.3);
    for (int i = 0; i < 4; ++i) {
        // Painted from large to small, so each disc leaves only a band of the one before. At r 144
        // the radii are about 118, 92, 66 and 40, mixed in turn with ink and white, each more
        // strongly than the last.
        double rr = r * (0.82 - i * 0.18);
        Circle(cr, cx, cy, rr);
        Fill(cr, Mix(ring, i % 2 == 0 ? INK : WHITE, 0.25 + 0.1 * i));
    }
    // Swirl arms.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    for (int i = 0; i < 3; ++i) {
        // The rotation adds up from pass to pass, giving arms at 120, 240 and 360 degrees; the
        // restore after the loop undoes all three turns.
        cairo_rotate(cr, 2 * PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, r * 0.3, -r * 0.1, r * 0.5, -r * 0.4, r * 0.35, -r * 0.7);
        Stroke(cr, WHITE, 8.0, 0.7);
    }
    cairo_restore(cr);
    if (arrow) {
        cairo_move_to(cr, cx - r * 0.25, cy - r * 0.3);
        cairo_line_to(cr, cx + r * 0.3, cy);
        cairo_line_to(cr, cx - r * 0.25, cy + r * 0.3);
        cairo_close_path(cr);
        FillOutline(cr, WHITE);
    }
}

void DrawExit(cairo_t* cr, double w, double h) {
    RoundedRect(cr, w * 0.1, h * 0.08, w * 0.8, h * 0.9, 40);
    FillOutline(cr, LEAF_DARK, OUTLINE * 1.3);
    // Frame and opening both end at 0.98 h, so the opening reaches the ground without a sill.
    RoundedRect(cr, w * 0.2, h * 0.18, w * 0.6, h * 0.8, 28);
    FillOutline(cr, Mix(LEAF, WHITE, 0.4));
    cairo_move_to(cr, w * 0.32, h * 0.58);
    cairo_line_to(cr, w * 0.56, h * 0.58);
    cairo_line_to(cr, w * 0.56, h * 0.48);
    cairo_line_to(cr, w * 0.72, h * 0.63);
    cairo_line_to(cr, w * 0.56, h * 0.78);
    cairo_line_to(cr, w * 0.56, h * 0.68);
    cairo_line_to(cr, w * 0.32, h * 0.68);
    cairo_close_path(cr);
    FillOutline(cr, WHITE);
}

void DrawStairs(cairo_t* cr, double w, double h, int steps) {
    double sw = w / steps;
    double sh = h / steps;
    for (int i = 0; i < steps; ++i) {
        double x = i * sw;
        // Steps climb from the bottom left to the top right. With 4 steps at 400 x 400, step 0
        // starts at x 0, y 300 and step 3 at x 300, y 0. Each slab runs on to the right edge, so
        // the steps above rest on it.
        double y = h - (i + 1) * sh;
        RoundedRect(cr, x + 2, y + 2, w - x - 4, sh, 8);
        FillOutline(cr, Mix(WOOD, SUN, 0.1 * i));
        cairo_move_to(cr, x + 10, y + 10);
        cairo_line_to(cr, w - 12, y + 10);
        Stroke(cr, WHITE, 4.0, 0.35);
    }
}

// Tileable along x: the grass top runs edge to edge.
void DrawFloor(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, h * 0.3, w, h * 0.7);
    Fill(cr, WOOD);
    cairo_rectangle(cr, 0, 0, w, h * 0.34);
    Fill(cr, LEAF);
    // The bumps of grass include x = 0 and x = w, so each side edge holds half a bump and two
    // tiles together make a whole one.
    for (double x = 0; x <= w; x += w / 4) {
        Circle(cr, x, h * 0.34, w / 16);
        Fill(cr, LEAF);
    }
    // Half the outline width in from the edge, so that the full 3 px line falls inside the image.
    // Both lines go into one path and are stroked together.
    cairo_move_to(cr, 0, 1.5);
    cairo_line_to(cr, w, 1.5);
    cairo_move_to(cr, 0, h - 1.5);
    cairo_line_to(cr, w, h - 1.5);
    Stroke(cr, INK, OUTLINE);
    for (int i = 0; i < 5; ++i) {
        Circle(cr, w * (i + 0.5) / 5, h * (0.62 + 0.2 * Hash(i, 31)), 5);
        Fill(cr, WOOD_DARK);
    }
}

void DrawCharm(cairo_t* cr, double w, double h) {
    // A four-leaf clover amulet on a string loop.
    cairo_move_to(cr, w / 2, h * 0.3);
    cairo_curve_to(cr, w * 0.3, 2, w * 0.7, 2, w / 2, h * 0.3);
    Stroke(cr, WOOD_DARK, 5.0);
    Circle(cr, w / 2, h * 0.62, w * 0.36);
    FillOutline(cr, SUN, OUTLINE * 1.2);
    for (int i = 0; i < 4; ++i) {
        // Leaves stand on the diagonals. At w 160 their centres are about 27 px apart and their
        // radii 17.6 px, so neighbours overlap into one clover.
        double a = PI / 4 + i * PI / 2;
        Circle(cr, w / 2 + std::cos(a) * w * 0.12, h * 0.62 + std::sin(a) * w * 0.12, w * 0.11);
        FillOutline(cr, LEAF, 2.0);
    }
    Circle(cr, w * 0.38, h * 0.5, w * 0.05);
    Fill(cr, WHITE, 0.6);
}

void DrawStumble(cairo_t* cr, double w, double h) {
    // A muddy patch with pebbles that trips runners.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2 - 6, h / 2 - 6);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    FillOutline(cr, Mix(WOOD_DARK, SAND_DARK, 0.4));
    for (int i = 0; i < 9; ++i) {
        // These ranges keep the pebble centres inside the oval at the baked 300 x 100 size, even
        // in the corners of the range.
        double x = w * (0.15 + 0.7 * Hash(i, 41));
        double y = h * (0.3 + 0.4 * Hash(i, 42));
        Circle(cr, x, y, 7 + 6 * Hash(i, 43));
        FillOutline(cr, STONE, 2.0);
    }
}

// Tileable bricks.
void DrawWall(cairo_t* cr, double w, double h) {
    // The whole tile is painted in the mortar colour first; each brick is then inset 3 px, which
    // leaves 6 px joints.
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, Mix(INK, STONE_DARK, 0.5));
    int rows = 4;
    double bh = h / rows;
    double bw = w / 2;
    for (int r = 0; r < rows; ++r) {
        double shift = r % 2 == 0 ? 0 : bw / 2;
        // Column -1 supplies the half brick at the left edge of the shifted rows: at w 256 it
        // spans -64 to 64.
        for (int c = -1; c <= 2; ++c) {
            RoundedRect(cr, shift + c * bw + 3, r * bh + 3, bw - 6, bh - 6, 8);
            // The index r * 5 + c + 1 differs for each brick, from 0 to 18, so each gets a shade
            // of its own.
            Fill(cr, Mix(CORAL_DARK, STONE, 0.3 + 0.2 * Hash(r * 5 + c + 1, 51)));
        }
    }
}

// The grounds the stages are played on, seen from above: runners move without gravity, so the
// field is a patch of ground and the walls and obstacles stand on it. Each wraps at its top and
// bottom edge, so that the next step's ground below joins it without a seam. They are kept soft
// and low in contrast, so that the dark-outlined runners, lines and obstacles read on them.

// Calls draw(y) at y and at y +- h, so that a mark that crosses the top or bottom edge shows
// again at the other one.
template <typename Fn>
void Wrapped(double h, double y, double reach, Fn draw) {
    // reach must be at least how far the mark extends from y, or its copy is left out. With h
    // 1600, y 1590 and reach 24 it draws at 1590 and at -10. draw may run more than once, so it
    // must give the same mark each time. Only y wraps; marks are cut at the left and right edges.
    draw(y);
    if (y - reach < 0)
        draw(y + h);
    if (y + reach > h)
        draw(y - h);
}

// A soft blotch of a colour, for patches of lighter or darker ground.
void Patch(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    // Both stops have the same colour and only the alpha falls to 0 at r, so the blotch has no
    // visible rim.
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    Circle(cr, x, y, r);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Patches(cairo_t* cr, double w, double h, int n, int salt, Rgb light, Rgb dark) {
    for (int i = 0; i < n; ++i) {
        // Uses salt, salt + 1 and salt + 2 for x, y and radius. The radius is 90 to 230 px and is
        // also the reach, since the blotch fades out exactly there.
        const double x = w * Hash(i, salt), y = h * Hash(i, salt + 1);
        const double r = 90 + 140 * Hash(i, salt + 2);
        Wrapped(h, y, r, [&](double at) { Patch(cr, x, at, r, i % 2 ? light : dark, 0.35); });
    }
}

// Grass and a winding earth path (book 1).
void DrawMeadow(cairo_t* cr, double w, double h) {
    const Rgb grass = Hex(0x8CC56A), light = Hex(0xA3D37D), dark = Hex(0x76B05A);
    // The base colour must go down first: cairo_paint covers the whole image, whatever was there.
    Set(cr, grass);
    cairo_paint(cr);
    Patches(cr, w, h, 18, 300, light, dark);
    // The path: one full wave over the height, so its ends meet.
    const Rgb earth = Hex(0xD9BC8A), edge = Hex(0xBF9F6E);
    // At w 900 the path swings 198 px either side of x 450: 648 at a quarter of the height, 252 at
    // three quarters. The pebbles, tufts and flowers below use the same function to find it.
    auto pathX = [&](double y) { return w * 0.5 + w * 0.22 * std::sin(2 * PI * y / h); };
    // The wider edge colour goes first and the earth over it, leaving a rim of 11 px on each side.
    for (int pass = 0; pass < 2; ++pass) {
        // Beginning at -20 and running to h + 20 puts the line's ends outside the image, so the
        // path crosses both edges instead of stopping at them.
        cairo_move_to(cr, pathX(-20), -20);
        for (double y = 0; y <= h + 20; y += 20)
            cairo_line_to(cr, pathX(y), y);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Stroke(cr, pass == 0 ? edge : earth, pass == 0 ? 150 : 128);
    }
    for (int i = 0; i < 60; ++i) {
        const double y = h * Hash(i, 310);
        // At most 50 px off the centre line, so with radii below 9 px the pebbles stay on the
        // earth, which reaches 64 px out.
        const double x = pathX(y) + 100 * (Hash(i, 311) - 0.5);
        Circle(cr, x, y, 4 + 5 * Hash(i, 312));
        Fill(cr, i % 3 ? edge : Hex(0xE8D3AA), 0.8);
    }
    // Tufts of grass and a few flowers off the path.
    for (int i = 0; i < 260; ++i) {
        const double x = w * Hash(i, 320), y = h * Hash(i, 321);
        // The path's half-width is 75 px; the rest is margin for the blades. Skipping one tuft
        // leaves the others where they are, because each position comes from i alone.
        if (std::fabs(x - pathX(y)) < 90)
            continue;
        const double s = 8 + 8 * Hash(i, 322);
        cairo_move_to(cr, x - s, y - s);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + s * 0.9, y - s * 1.1);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 1, y - s * 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The three blades are one path stroked once, so the half-transparent colour does not
        // darken where they meet.
        Stroke(cr, i % 2 ? dark : LEAF_DARK, 3, 0.55);
    }
    const Rgb petals[] = {WHITE, Hex(0xFFE07A), Hex(0xF7A8B8)};
    for (int i = 0; i < 40; ++i) {
        const double x = w * Hash(i, 330), y = h * Hash(i, 331);
        if (std::fabs(x - pathX(y)) < 100)
            continue;
        for (int k = 0; k < 5; ++k) {
            const double a = 2 * PI * k / 5;
            // The petals overlap, so all five are gathered in one path and filled once; separate
            // fills would show the overlaps.
            Circle(cr, x + 7 * std::cos(a), y + 7 * std::sin(a), 5);
        }
        Fill(cr, petals[i % 3], 0.85);
        Circle(cr, x, y, 4);
        Fill(cr, SUN_DARK, 0.9);
    }
}

// Sand with wind ripples, shells and pebbles (book 2).
void DrawSand(cairo_t* cr, double w, double h) {
    const Rgb sand = Hex(0xEDD5A3), light = Hex(0xF6E4BC), dark = Hex(0xDDBF86);
    Set(cr, sand);
    cairo_paint(cr);
    Patches(cr, w, h, 16, 400, light, dark);
    // Ripples: wavy strokes across, 40 rows over the height so that they wrap.
    for (int row = 0; row < 40; ++row) {
        // Rows are 40 px apart at h 1600, each moved down by up to 12 px so that they do not look
        // ruled.
        const double y0 = h * row / 40.0 + 12 * Hash(row, 401);
        const double phase = 2 * PI * Hash(row, 402);
        // A ripple starts between -0.1 and 0.4 of the width and is 0.4 to 0.9 of it long, so some
        // run in from the left edge.
        const double x0 = w * (Hash(row, 403) * 0.5 - 0.1),
                     x1 = x0 + w * (0.4 + 0.5 * Hash(row, 404));
        cairo_move_to(cr, x0, y0 + 8 * std::sin(phase + x0 / 60));
        for (double x = x0; x <= x1; x += 12)
            cairo_line_to(cr, x, y0 + 8 * std::sin(phase + x / 60));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Stroke(cr, dark, 4, 0.6);
    }
    for (int i = 0; i < 70; ++i) {
        const double x = w * Hash(i, 410), y = h * Hash(i, 411);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.7);
        Circle(cr, 0, 0, 5 + 7 * Hash(i, 412));
        cairo_restore(cr);
        Fill(cr, i % 2 ? SAND_DARK : STONE, 0.7);
    }
    for (int i = 0; i < 9; ++i) {
        // Kept 80 px from the top and bottom at h 1600, more than a shell's reach, so shells need
        // no wrapping.
        const double x = w * Hash(i, 420), y = h * (0.05 + 0.9 * Hash(i, 421));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, 2 * PI * Hash(i, 422));
        cairo_move_to(cr, 0, 14);
        for (int k = 0; k <= 6; ++k) {
            // Seven ribs fan over the upper half from the hinge at (0, 14); the move back to the
            // hinge after each one keeps the ribs from being joined at their tips.
            const double a = PI + PI * k / 6;
            cairo_line_to(cr, 22 * std::cos(a), 14 + 26 * std::sin(a));
            cairo_move_to(cr, 0, 14);
        }
        Stroke(cr, Hex(0xC9A273), 3, 0.8);
        cairo_arc(cr, 0, 14, 24, PI, 2 * PI);
        Stroke(cr, Hex(0xC9A273), 3, 0.8);
        cairo_restore(cr);
    }
}

// Paving stones with moss in the joints (book 3).
void DrawPaving(cairo_t* cr, double w, double h) {
    const Rgb grout = Hex(0x8E8A86);
    Set(cr, grout);
    cairo_paint(cr);
    const int rows = 16;  // 100 px rows: the pattern wraps at the height
    const double bh = h / rows;
    for (int r = 0; r < rows; ++r) {
        const double shift = (r % 2) * 60.0 + 30 * Hash(r, 501);
        // Starts left of the image so that no gap opens at the edge, then lays stones 110 to 180
        // px wide until the width is filled.
        double x = -shift;
        for (int c = 0; x < w; ++c) {
            // At w 900 a row has at most 9 stones, so r * 13 + c never repeats between rows. A
            // width above about 1300 px could need more than 13 and would begin to share values.
            const double bw = 110 + 70 * Hash(r * 13 + c, 502);
            RoundedRect(cr, x + 4, r * bh + 4, bw - 8, bh - 8, 10);
            const double t = Hash(r * 13 + c, 503);
            Fill(cr, Mix(Hex(0xB9B4AE), Hex(0xA39E98), t));
            // A worn, lighter top on some stones.
            if (Hash(r * 13 + c, 504) < 0.4) {
                RoundedRect(cr, x + 14, r * bh + 12, bw * 0.5, bh * 0.25, 8);
                Fill(cr, WHITE, 0.12);
            }
            x += bw;
        }
    }
    for (int i = 0; i < 45; ++i) {
        const double x = w * Hash(i, 510);
        // Rounding to a whole row puts the moss on a joint, give or take 1 px. Joints 0 and 16 are
        // the image's top and bottom edges, where Wrapped supplies the other half.
        const double y = bh * std::round(rows * Hash(i, 511)) + 2 * (Hash(i, 512) - 0.5);
        for (int k = 0; k < 4; ++k)
            Wrapped(h, y, 12, [&](double at) {
                // Only adds to the path; the single Fill after the loop paints the clump and its
                // wrapped copies together, so overlapping dots do not build up.
                Circle(cr, x + k * 9 - 12, at + 4 * (Hash(i * 4 + k, 513) - 0.5), 6);
            });
        Fill(cr, LEAF_DARK, 0.6);
    }
}

// Ice with cracks, frost and drifts of snow (book 4).
void DrawIce(cairo_t* cr, double w, double h) {
    const Rgb ice = Hex(0xCFE8F4), light = Hex(0xE9F6FB), dark = Hex(0xB3D7EA);
    Set(cr, ice);
    cairo_paint(cr);
    Patches(cr, w, h, 20, 600, light, dark);
    // Cracks: branching zigzags.
    for (int i = 0; i < 14; ++i) {
        double x = w * Hash(i, 601), y = h * Hash(i, 602);
        double a = 2 * PI * Hash(i, 603);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 7; ++k) {
            // Each of the 7 pieces is 34 px long and turns by up to 0.7 radians from the one
            // before, so a crack wanders without doubling back sharply.
            a += (Hash(i * 7 + k, 604) - 0.5) * 1.4;
            x += 34 * std::cos(a);
            y += 34 * std::sin(a);
            cairo_line_to(cr, x, y);
        }
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Stroke(cr, WHITE, 4, 0.8);
    }
    for (int i = 0; i < 9; ++i) {
        // Spread over the width in three columns, so that the drifts do not bunch up.
        const double x = w * ((i % 3) + 0.15 + 0.7 * Hash(i, 610)) / 3.0,
                     y = h * (i + Hash(i, 611)) / 9.0;
        // A low heap of snow: its shaded side first, then the lit top, a little up and left.
        Wrapped(h, y, 90, [&](double at) {
            // The fills belong inside the callback: each copy of a heap needs its own shade laid
            // down before its lit top.
            for (int pass = 0; pass < 2; ++pass) {
                // The shade is the same four overlapping circles, slightly larger and moved 7 px
                // right and down, so it shows as a rim on that side.
                const double d = pass == 0 ? 7.0 : 0.0;
                for (int k = 0; k < 4; ++k)
                    Circle(cr, x + (k - 1.5) * 30 + d, at + 8 * std::sin(k * 1.7) + d,
                           (26 + 10 * Hash(i * 4 + k, 612)) * (pass == 0 ? 1.0 : 0.9));
                Fill(cr, pass == 0 ? Hex(0x9FC7DD) : WHITE, pass == 0 ? 0.7 : 0.95);
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        const double x = w * Hash(i, 620), y = h * Hash(i, 621);
        Star(cr, x, y, 9, 3, 4);
        Fill(cr, WHITE, 0.9);
    }
}

// Forest floor with fallen leaves and twigs (book 5).
void DrawLeaves(cairo_t* cr, double w, double h) {
    const Rgb earth = Hex(0xB58B62), light = Hex(0xC49A70), dark = Hex(0xA07A54);
    Set(cr, earth);
    cairo_paint(cr);
    Patches(cr, w, h, 18, 700, light, dark);
    const Rgb leafColours[] = {Hex(0xE0893E), Hex(0xD0603A), Hex(0xE8B64A), Hex(0x9DA64A)};
    for (int i = 0; i < 150; ++i) {
        const double x = w * Hash(i, 701), y = h * Hash(i, 702);
        // s is half the leaf's length, and no turn takes the outline further than that from the
        // centre, so it serves as the reach.
        const double s = 14 + 10 * Hash(i, 703);
        Wrapped(h, y, s, [&](double at) {
            cairo_save(cr);
            cairo_translate(cr, x, at);
            // The angle depends on i, not on at, so both halves of a leaf cut by the edge line up.
            cairo_rotate(cr, 2 * PI * Hash(i, 704));
            cairo_move_to(cr, -s, 0);
            cairo_curve_to(cr, -s * 0.3, -s * 0.7, s * 0.3, -s * 0.7, s, 0);
            cairo_curve_to(cr, s * 0.3, s * 0.7, -s * 0.3, s * 0.7, -s, 0);
            Fill(cr, leafColours[i % 4], 0.9);
            cairo_move_to(cr, -s, 0);
            cairo_line_to(cr, s, 0);
            Stroke(cr, WOOD_DARK, 2, 0.5);
            cairo_restore(cr);
        });
    }
    for (int i = 0; i < 14; ++i) {
        const double x = w * Hash(i, 710), y = h * Hash(i, 711);
        const double a = 2 * PI * Hash(i, 712), l = 40 + 40 * Hash(i, 713);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l * std::cos(a), y + l * std::sin(a));
        // A side shoot of 16 px leaves the middle of the twig at 0.7 radians, about 40 degrees.
        cairo_move_to(cr, x + l * 0.5 * std::cos(a), y + l * 0.5 * std::sin(a));
        cairo_line_to(cr, x + l * 0.5 * std::cos(a) + 16 * std::cos(a + 0.7),
                      y + l * 0.5 * std::sin(a) + 16 * std::sin(a + 0.7));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Stroke(cr, WOOD_DARK, 5, 0.7);
    }
}

}  // namespace

void BakeObstacles(ArtBook& book) {
    // Goals: pivots at the foot, where they stand on the ground.
    Add(book, "Goal_Flag", 320, 400, 0.5, 0.0, DrawFlag);
    Add(book, "Goal_Door", 320, 400, 0.5, 0.0, DrawDoor);
    // The 4 px margin leaves room for the outline, half of which lies outside the plate's
    // rectangle.
    Add(book, "Goal_Plate", 240, 96, 0.5, 0.5,
        [](cairo_t* cr, double w, double h) { DrawPlate(cr, 4, 4, w - 8, h - 8); });
    Add(book, "Thorns", 400, 100, 0.5, 0.0,
        [](cairo_t* cr, double w, double h) { DrawThorns(cr, w, h, 4); });
    Add(book, "Thorn", 100, 100, 0.5, 0.0,
        [](cairo_t* cr, double w, double h) { DrawThorns(cr, w, h, 1); });
    // Dividing by 2.0 gives openings of 0, 0.5 and 1; with an integer 2 the middle frame would
    // equal the first.
    for (int i = 0; i < 3; ++i)
        Add(book, "SandMonster_" + std::to_string(i), 360, 240, 0.5, 0.0,
            [i](cairo_t* cr, double w, double h) { DrawMaw(cr, w, h, i / 2.0); });
    Add(book, "Press_Block", 400, 300, 0.5, 0.0, DrawPress);
    Add(book, "Press_Rod", 80, 200, 0.5, 0.0, [](cairo_t* cr, double w, double h) {
        // The rectangle overshoots the top and bottom by 4 px, so its end outlines fall outside
        // the image and only the sides show. Rods set end to end then join without a line across.
        cairo_rectangle(cr, w * 0.2, -4, w * 0.6, h + 8);
        FillOutline(cr, STONE_DARK);
    });
    Add(book, "Pit", 400, 160, 0.5, 0.5, DrawPit);
    Add(book, "River_Water", 256, 256, 0.5, 0.5, DrawWater);
    Add(book, "River_Bank", 256, 64, 0.5, 0.0, DrawBank);
    Add(book, "Portal_In", 300, 300, 0.5, 0.5,
        [](cairo_t* cr, double w, double h) { DrawPortal(cr, w, h, PLUM, false); });
    Add(book, "Portal_Out", 300, 300, 0.5, 0.5,
        [](cairo_t* cr, double w, double h) { DrawPortal(cr, w, h, SUN_DARK, true); });
    Add(book, "Exit", 300, 360, 0.5, 0.0, DrawExit);
    Add(book, "Stairs", 400, 400, 0.5, 0.0,
        [](cairo_t* cr, double w, double h) { DrawStairs(cr, w, h, 4); });
    // The pivot is at the top edge here, so the piece hangs down from the height where it is
    // placed.
    Add(book, "Floor_Raised", 400, 120, 0.5, 1.0, DrawFloor);
    Add(book, "Charm", 160, 200, 0.5, 0.5, DrawCharm);
    Add(book, "Stumble", 300, 100, 0.5, 0.5, DrawStumble);
    Add(book, "Wall", 256, 256, 0.5, 0.5, DrawWall);

    // The grounds fill the whole 900 x 1600 design screen and are drawn at that size, one sheet
    // each, so a stage loads only its own: one theme a book of stages.
    const DrawFn grounds[] = {DrawMeadow, DrawSand, DrawPaving, DrawIce, DrawLeaves};
    // The loop's bound and grounds must change together, since which - 1 indexes the array. The
    // name's fixed 0 suits single digits only.
    for (int which = 1; which <= 5; ++which) {
        std::string name = "Background_0" + std::to_string(which);
        std::string sheet = "Image/Backgrounds/" + name;
        book.AddSprite(sheet, {name, 900, 1600, 0.5, 0.5, grounds[which - 1]});
        // The scale is set for a whole sheet, which is possible here because each background has a
        // sheet to itself.
        book.SetPixelsPerUnit(sheet, SHOWN_PIXELS_PER_UNIT);
    }
}

}  // namespace artgen
