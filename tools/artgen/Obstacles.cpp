// The stage pieces: goals, hazards, water, portals, floors, walls and the stage backgrounds.
#include <cmath>
#include <string>

#include "tools/artgen/ArtBook.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

using namespace paint;

// Draws each stage piece as vector art in the pixel size of its sprite and registers it with the
// book. BakeObstacles pairs a name, size and pivot with a drawing routine; most pieces go through
// Add onto one shared sheet, while each background gets a sheet of its own. The routines paint
// from back to front, so the order of their steps decides what stays visible. They rely on the
// paint helpers clearing the path after each fill or stroke, and scattered details use Hash to
// come out the same on every bake.
const std::string SHEET = "Image/Obstacles/Obstacles";

// Takes the callback by value and moves it into the sprite, so plain functions and capturing
// lambdas can both be passed.
void Add(ArtBook& book, const std::string& name, int w, int h, double px, double py, DrawFn draw) {
    book.AddSprite(SHEET, {name, w, h, px, py, std::move(draw)});
}

// The plate the goal's counter is written on.
void DrawPlate(cairo_t* cr, double x, double y, double w, double h) {
    RoundedRect(cr, x, y, w, h, h * 0.3);
    FillOutline(cr, CREAM, OUTLINE * 1.2);
    // The inner line sits 8 in from each side, so the plate must be larger than 16 both ways.
    // Goal_Plate passes 232 x 88, which leaves 216 x 72 here.
    RoundedRect(cr, x + 8, y + 8, w - 16, h - 16, h * 0.2);
    Stroke(cr, SUN_DARK, 2.0, 0.6);
}

// The pole is painted over the mound, and the plate goes last so that it covers the pole where
// they cross.
void DrawFlag(cairo_t* cr, double w, double h) {
    double poleX = w * 0.3;
    // Ground mound.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - 20);
    cairo_scale(cr, w * 0.42, 16);
    Circle(cr, 0, 0, 1);
    // The unit circle becomes an ellipse through the scale, and the path keeps that shape after
    // the restore. The scale has to be gone before FillOutline, since cairo would otherwise
    // stretch the line width as well.
    cairo_restore(cr);
    FillOutline(cr, LEAF);
    RoundedRect(cr, poleX - 8, h * 0.06, 16, h * 0.9, 8);
    FillOutline(cr, WOOD);
    Circle(cr, poleX, h * 0.06, 14);
    FillOutline(cr, SUN);
    // The cloth, waving.
    cairo_move_to(cr, poleX + 8, h * 0.1);
    cairo_curve_to(cr, w * 0.55, h * 0.05, w * 0.7, h * 0.18, w * 0.94, h * 0.12);
    cairo_line_to(cr, w * 0.86, h * 0.25);
    cairo_line_to(cr, w * 0.94, h * 0.38);
    // Runs back along the top edge's curve, moved down by 0.26h at each point. Change both curves
    // together, or the cloth no longer keeps an even height.
    cairo_curve_to(cr, w * 0.7, h * 0.44, w * 0.55, h * 0.31, poleX + 8, h * 0.36);
    cairo_close_path(cr);
    FillOutline(cr, CORAL);
    Star(cr, w * 0.6, h * 0.23, 26, 11);
    FillOutline(cr, SUN, 2.0);
    DrawPlate(cr, w * 0.12, h * 0.55, w * 0.76, h * 0.2);
}

void DrawDoor(cairo_t* cr, double w, double h) {
    // An arched frame with an open door and the plate above.
    double top = h * 0.28;
    cairo_move_to(cr, w * 0.1, h - 6);
    cairo_line_to(cr, w * 0.1, top + w * 0.4);
    // With y pointing down, the sweep from PI to 2 PI passes over the top. The centre lies one
    // radius below `top`, so the crown touches it: at 320 x 400 the centre is y = 240, the radius
    // 128 and the crown y = 112.
    cairo_arc(cr, w / 2, top + w * 0.4, w * 0.4, PI, 2 * PI);
    cairo_line_to(cr, w * 0.9, h - 6);
    cairo_close_path(cr);
    FillOutline(cr, WOOD_DARK, OUTLINE * 1.2);
    cairo_move_to(cr, w * 0.2, h - 6);
    cairo_line_to(cr, w * 0.2, top + w * 0.4);
    // Same centre as the outer arch with a radius smaller by 0.1w, which keeps the frame equally
    // wide along the sides and around the arch.
    cairo_arc(cr, w / 2, top + w * 0.4, w * 0.3, PI, 2 * PI);
    cairo_line_to(cr, w * 0.8, h - 6);
    cairo_close_path(cr);
    FillOutline(cr, Mix(SUN, WHITE, 0.5));
    // The door leaf, swung open.
    cairo_move_to(cr, w * 0.8, h - 6);
    cairo_line_to(cr, w * 0.8, top + w * 0.2);
    cairo_line_to(cr, w * 0.64, top + w * 0.3);
    // The free edge ends higher at the bottom and starts lower at the top than the hinge side at
    // 0.8w. That shortening is what makes the leaf look swung open.
    cairo_line_to(cr, w * 0.64, h - 20);
    cairo_close_path(cr);
    FillOutline(cr, WOOD);
    Circle(cr, w * 0.68, h * 0.7, 7);
    FillOutline(cr, SUN, 2.0);
    // At a height of 400 the plate ends at y = 86, clear of the arch crown at 112.
    DrawPlate(cr, w * 0.14, 6, w * 0.72, h * 0.2);
}

// Splits the width evenly among the spikes, so count must be above zero. Four spikes on 400 and
// one on 100 both give a step of 100, which keeps the single thorn the same size as those in the
// row.
void DrawThorns(cairo_t* cr, double w, double h, int count) {
    double step = w / count;
    // A base strip, then the spikes.
    RoundedRect(cr, 2, h * 0.72, w - 4, h * 0.28 - 2, 10);
    FillOutline(cr, LEAF_DARK);
    for (int i = 0; i < count; ++i) {
        double x = i * step;
        // The foot lies inside the base strip, which starts at 0.72h, so no gap shows between
        // them. Spikes use 0.84 of their step, leaving 16 between neighbours at a step of 100.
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

void DrawMaw(cairo_t* cr, double w, double h, double open) {
    // A sand mound with a toothy mouth opening upward.
    cairo_move_to(cr, 4, h - 4);
    cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.9, h * 0.3, w - 4, h - 4);
    cairo_close_path(cr);
    FillOutline(cr, SAND);
    // These are half sizes, because they scale a unit circle. At 360 x 240 the mouth grows from
    // 108 x 19.2 when open is 0 to 180 x 91.2 when it is 1.
    double mw = w * 0.3 + w * 0.2 * open;
    double mh = h * 0.08 + h * 0.3 * open;
    double cy = h * 0.62;
    cairo_save(cr);
    cairo_translate(cr, w / 2, cy);
    cairo_scale(cr, mw, mh);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    FillOutline(cr, Mix(BERRY, INK, 0.5), OUTLINE * 1.2);
    for (int i = 0; i < 6; ++i) {
        // Six teeth run from -0.8 to +0.8 of the half width (5 x 0.32 = 1.6), so they spread apart
        // as the mouth widens while each tooth stays 24 wide.
        double x = w / 2 - mw * 0.8 + i * mw * 0.32;
        cairo_move_to(cr, x - 12, cy - mh * 0.75);
        cairo_line_to(cr, x, cy - mh * 0.75 + 18 + 10 * open);
        cairo_line_to(cr, x + 12, cy - mh * 0.75);
        cairo_close_path(cr);
        FillOutline(cr, CREAM, 2.0);
    }
    // Eyes above the mouth.
    for (double ex : {0.38, 0.62}) {
        // The eyes must come after the mouth: at open = 1 its top edge reaches 0.24h, above them,
        // and would paint them over.
        Circle(cr, w * ex, h * 0.44 - 6 * open, 14);
        FillOutline(cr, WHITE);
        Circle(cr, w * ex, h * 0.44 - 6 * open, 6);
        Fill(cr, INK);
    }
    for (int i = 0; i < 8; ++i) {
        // Separate salts keep x and y unrelated. With one salt for both, the grains would line up
        // on a diagonal.
        Circle(cr, w * (0.15 + 0.7 * Hash(i, 21)), h * (0.8 + 0.15 * Hash(i, 22)), 4);
        Fill(cr, SAND_DARK);
    }
}

void DrawPress(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 4, 4, w - 8, h - 8, 24);
    FillOutline(cr, STONE, OUTLINE * 1.3);
    // Shine clips to the current path, and FillOutline has just cleared it, so the block's shape
    // is laid again. With an empty path the highlight would be clipped away.
    RoundedRect(cr, 4, 4, w - 8, h - 8, 24);
    Shine(cr, 4, 4, w - 8, h - 8, 0.25);
    // Warning stripes along the bottom edge.
    cairo_save(cr);
    RoundedRect(cr, 16, h - 70, w - 32, 50, 12);
    // Keeps the path after clipping, so the next Fill can use it for the yellow ground. The clip
    // then trims the slanted stripes to the rounded band.
    cairo_clip_preserve(cr);
    Fill(cr, SUN);
    // Stripes are 24 wide at a pitch of 48, giving ink and yellow equal shares, and lean 30 over
    // the band's height of 50.
    for (double x = -40; x < w; x += 48) {
        cairo_move_to(cr, x, h - 20);
        cairo_line_to(cr, x + 24, h - 20);
        cairo_line_to(cr, x + 54, h - 70);
        cairo_line_to(cr, x + 30, h - 70);
        cairo_close_path(cr);
        Fill(cr, INK);
    }
    cairo_restore(cr);
    // The border waits until the clip is lifted; inside it, the outer half of the line would be
    // cut off.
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
    // The hole is smaller than the rim and sits lower, so the far rim looks deeper. At h = 160 the
    // rim shows 27.6 at the top and 8.4 at the bottom.
    cairo_translate(cr, w / 2, h / 2 + h * 0.06);
    cairo_scale(cr, w / 2 - 26, h / 2 - 24);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    // Created after the restore, so its coordinates are plain sprite pixels and the shading is not
    // squashed with the ellipse.
    cairo_pattern_t* deep = cairo_pattern_create_radial(w / 2, h * 0.6, 0, w / 2, h * 0.6, w / 2);
    cairo_pattern_add_color_stop_rgb(deep, 0, 0.08, 0.05, 0.06);
    cairo_pattern_add_color_stop_rgb(deep, 1, 0.30, 0.20, 0.16);
    cairo_set_source(cr, deep);
    cairo_fill(cr);
    cairo_pattern_destroy(deep);
}

// Tileable in x and y: waves are whole periods of the tile.
void DrawWater(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, WATER);
    for (int row = 0; row < 4; ++row) {
        // Rows are 0.25h apart with half that distance at the top and bottom, so the spacing
        // carries on across stacked tiles.
        double y = h * (0.125 + row * 0.25);
        // One wave period is w / 2, so the quarter tile shift sets odd rows off by half a period.
        double shift = row % 2 == 0 ? 0.0 : w / 4;
        // Starts one period early because shifted rows need it: k = -1 covers -w/4 to w/4 and
        // fills the left edge, just as k = 1 runs over the right one.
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
        // Dots sit in the middle of six equal cells, so the gap between two banks placed side by
        // side matches the gap within one.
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
        // Discs shrink from 0.82r to 0.28r and must be drawn largest first, or the later ones
        // would hide the earlier. Ink and white alternate, with a stronger mix towards the centre.
        double rr = r * (0.82 - i * 0.18);
        Circle(cr, cx, cy, rr);
        Fill(cr, Mix(ring, i % 2 == 0 ? INK : WHITE, 0.25 + 0.1 * i));
    }
    // Swirl arms.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    for (int i = 0; i < 3; ++i) {
        // The turns add up, placing the three arms 120 degrees apart.
        cairo_rotate(cr, 2 * PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, r * 0.3, -r * 0.1, r * 0.5, -r * 0.4, r * 0.35, -r * 0.7);
        Stroke(cr, WHITE, 8.0, 0.7);
    }
    // The arrow below uses absolute sprite coordinates, so the move and the turns have to be
    // undone first.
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
    // Ends at 0.98h just like the outer frame, so the opening reaches down to the ground.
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
    // The step count must be above zero. Four steps on 400 x 400 give treads and risers of 100.
    double sw = w / steps;
    double sh = h / steps;
    for (int i = 0; i < steps; ++i) {
        double x = i * sw;
        double y = h - (i + 1) * sh;
        // Each slab runs from its own left edge to the right side, so the upper steps rest on the
        // lower ones. In a set of four on 400, the first starts at x = 0, y = 300 and the last at
        // x = 300, y = 0, before the 2 px inset.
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
    // The grass reaches 0.34h while the wood starts at 0.3h; the overlap keeps a gap from showing
    // between them.
    cairo_rectangle(cr, 0, 0, w, h * 0.34);
    Fill(cr, LEAF);
    // Bumps at both x = 0 and x = w are cut in half by the edges and form a whole one where two
    // tiles meet, so the loop has to include w.
    for (double x = 0; x <= w; x += w / 4) {
        Circle(cr, x, h * 0.34, w / 16);
        Fill(cr, LEAF);
    }
    // Half the outline width from the edge, which keeps the full line inside the sprite. Both
    // lines are separate pieces of one path and share the Stroke below.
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
    // Starts and ends at the same point, with both controls near the top, which bends one curve
    // into a loop.
    cairo_curve_to(cr, w * 0.3, 2, w * 0.7, 2, w / 2, h * 0.3);
    Stroke(cr, WOOD_DARK, 5.0);
    Circle(cr, w / 2, h * 0.62, w * 0.36);
    FillOutline(cr, SUN, OUTLINE * 1.2);
    for (int i = 0; i < 4; ++i) {
        // Leaves sit on the diagonals. At a width of 160 neighbouring centres are about 27 apart
        // with a radius of 17.6, so they overlap into one clover.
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
        // The ranges keep pebble centres inside the mud ellipse: at 300 x 100 even the far corner,
        // 105 by 20 from the middle, lies within its radii of 144 and 44.
        double x = w * (0.15 + 0.7 * Hash(i, 41));
        double y = h * (0.3 + 0.4 * Hash(i, 42));
        Circle(cr, x, y, 7 + 6 * Hash(i, 43));
        FillOutline(cr, STONE, 2.0);
    }
}

// Tileable bricks.
void DrawWall(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, Mix(INK, STONE_DARK, 0.5));
    int rows = 4;
    double bh = h / rows;
    double bw = w / 2;
    for (int r = 0; r < rows; ++r) {
        // Odd rows move by half a brick. The column at c = -1 then fills the left edge, from -64
        // to 64 at a width of 256.
        double shift = r % 2 == 0 ? 0 : bw / 2;
        for (int c = -1; c <= 2; ++c) {
            RoundedRect(cr, shift + c * bw + 3, r * bh + 3, bw - 6, bh - 6, 8);
            Fill(cr, Mix(CORAL_DARK, STONE, 0.3 + 0.2 * Hash(r * 5 + c + 1, 51)));
        }
    }
}

void DrawBackground(cairo_t* cr, double w, double h, int which) {
    // Only 2 selects the dusk palette; other values give daylight. The number also salts Hash, so
    // the layouts differ along with the colours.
    bool dusk = which == 2;
    Rgb skyTop = dusk ? Rgb{0.98, 0.62, 0.45} : Rgb{0.55, 0.80, 0.96};
    Rgb skyLow = dusk ? Rgb{1.0, 0.86, 0.62} : Rgb{0.88, 0.95, 0.98};
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, skyTop.r, skyTop.g, skyTop.b);
    // Below 0.7h the gradient simply continues in its last colour.
    cairo_pattern_add_color_stop_rgb(sky, 0.7, skyLow.r, skyLow.g, skyLow.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The sun and a few clouds.
    Circle(cr, w * 0.78, h * 0.14, w * 0.09);
    Fill(cr, dusk ? CORAL : SUN, 0.9);
    for (int i = 0; i < 4; ++i) {
        double cx = w * (0.15 + 0.7 * Hash(i, 61 + which));
        double cy = h * (0.08 + 0.3 * Hash(i, 62 + which));
        for (int k = 0; k < 3; ++k) {
            // The three puffs collect in one path and are filled together. Filling them one by one
            // would show the overlaps, because the white is translucent.
            Circle(cr, cx + (k - 1) * 50, cy - (k == 1 ? 20 : 0), k == 1 ? 50 : 38);
        }
        Fill(cr, WHITE, dusk ? 0.55 : 0.8);
    }
    // Rolling hills in three layers.
    Rgb hill = dusk ? Rgb{0.80, 0.55, 0.42} : LEAF;
    for (int layer = 0; layer < 3; ++layer) {
        double base = h * (0.62 + 0.12 * layer);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        for (int i = 0; i <= 4; ++i) {
            double x0 = w * i / 4;
            double bump = 60 + 40 * Hash(i + layer * 7, 71 + which);
            // Starts and ends at the base line, so consecutive bumps join. With both controls at
            // the same height the crest reaches three quarters of bump, 45 to 75 above the base.
            // The fifth bump lies beyond the right edge.
            cairo_curve_to(cr, x0 + w / 12, base - bump, x0 + w / 6, base - bump, x0 + w / 4, base);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The farthest layer blends 0.45 towards the sky, which makes it look distant; the nearer
        // ones blend 0.25 and 0.05 towards the dark tone.
        Fill(cr,
             Mix(hill, layer == 0 ? skyLow : (dusk ? WOOD_DARK : LEAF_DARK), 0.45 - 0.2 * layer));
    }
    // Grass dots on the nearest hill.
    for (int i = 0; i < 40; ++i) {
        // The nearest hill's base is at 0.86h and its bumps rise from there, so dots from 0.88h
        // down stay on it.
        Circle(cr, w * Hash(i, 81 + which), h * (0.88 + 0.11 * Hash(i, 82)), 5);
        Fill(cr, WHITE, 0.25);
    }
}

}  // namespace

// Routines that need only the context and size are passed directly; those with extra parameters
// are wrapped in a lambda that fixes them.
void BakeObstacles(ArtBook& book) {
    // Goals: pivots at the foot, where they stand on the ground.
    Add(book, "Goal_Flag", 320, 400, 0.5, 0.0, DrawFlag);
    Add(book, "Goal_Door", 320, 400, 0.5, 0.0, DrawDoor);
    Add(book, "Goal_Plate", 240, 96, 0.5, 0.5,
        [](cairo_t* cr, double w, double h) { DrawPlate(cr, 4, 4, w - 8, h - 8); });
    Add(book, "Thorns", 400, 100, 0.5, 0.0,
        [](cairo_t* cr, double w, double h) { DrawThorns(cr, w, h, 4); });
    Add(book, "Thorn", 100, 100, 0.5, 0.0,
        [](cairo_t* cr, double w, double h) { DrawThorns(cr, w, h, 1); });
    for (int i = 0; i < 3; ++i)
        Add(book, "SandMonster_" + std::to_string(i), 360, 240, 0.5, 0.0,
            [i](cairo_t* cr, double w, double h) { DrawMaw(cr, w, h, i / 2.0); });
    Add(book, "Press_Block", 400, 300, 0.5, 0.0, DrawPress);
    Add(book, "Press_Rod", 80, 200, 0.5, 0.0, [](cairo_t* cr, double w, double h) {
        // Runs 4 past the top and bottom, so the outline's short ends fall outside the sprite and
        // rods can be joined without a line across.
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
    // The pivot is at the top edge instead of the foot, so the piece is placed by its walking
    // surface.
    Add(book, "Floor_Raised", 400, 120, 0.5, 1.0, DrawFloor);
    Add(book, "Charm", 160, 200, 0.5, 0.5, DrawCharm);
    Add(book, "Stumble", 300, 100, 0.5, 0.5, DrawStumble);
    Add(book, "Wall", 256, 256, 0.5, 0.5, DrawWall);

    // Backgrounds fill the whole 900 x 1600 design screen and are drawn at that size, one sheet
    // each, so a stage loads only its own.
    for (int which : {1, 2}) {
        std::string name = "Background_0" + std::to_string(which);
        std::string sheet = "Image/Backgrounds/" + name;
        book.AddSprite(sheet, {name, 900, 1600, 0.5, 0.5, [which](cairo_t* cr, double w, double h) {
                                   DrawBackground(cr, w, h, which);
                               }});
        // The setting belongs to a sheet, so this has to be the same sheet name the sprite was
        // added under.
        book.SetPixelsPerUnit(sheet, SHOWN_PIXELS_PER_UNIT);
    }
}

}  // namespace artgen
