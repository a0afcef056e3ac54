// The runners: one parametric figure drawer turned into every skin, every heading and every pose.
//
// A figure stands with its feet on the origin, y up negative, about 140 px tall. A Pose says how
// the limbs swing (angles from straight down, positive swings forward), how the body leans and
// bobs; a heading (degrees from straight up, 0 = walking away, 90 = to the right, 180 = toward
// the camera) projects the forward and sideways parts of every swing onto the picture, so the
// same pose reads as a side view at 90 and as legs lifting towards the camera at 180. The left
// half of the circle is the right half mirrored by the sprite renderer.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/core/Enums.h"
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
using paint::Set;

// The feet stand at y = 176 - 14 = 162. A head reaches 138 px above them, so it ends 24 px below
// the top edge, which is the headroom for the jump of up to 18 px in FinishPose.
constexpr int SPRITE_W = 160;
constexpr int SPRITE_H = 176;
constexpr double GROUND = 14.0;  // px from the feet to the bottom edge
constexpr double MIDDLE = 70.0;  // px above the feet: falls turn about here

// Joint heights above the feet, negative because y grows downwards. Thigh and shin add up to 45 px
// against a hip height of 44, so a straight leg just reaches the ground.
constexpr double HIP_Y = -44.0;
constexpr double SHOULDER_Y = -82.0;
constexpr double HEAD_Y = -111.0;
constexpr double HEAD_R = 27.0;
constexpr double THIGH = 23.0;
constexpr double SHIN = 22.0;
constexpr double UPPER_ARM = 18.0;
constexpr double FOREARM = 17.0;

// A factor below 1 darkens and one above 1 lightens, as the suit's hair parting does with 1.6. The
// result is not clamped here.
Rgb Shade(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Penguin and Corgi have drawing functions of their own. The other four share DrawPerson and
// branch inside its limb, torso and head helpers.
enum class Build { Person, Stick, Skeleton, Box, Penguin, Corgi };

// The defaults describe the human skin, so SkinStyle sets just what differs from it.
struct Style {
    Build build = Build::Person;
    Rgb skin = Hex(0xF6C9A0);
    Rgb hair = Hex(0x6B4226);
    Rgb shirt = Hex(0x3E8EDE);
    Rgb sleeve = Hex(0x3E8EDE);
    Rgb pants = Hex(0x34476B);
    Rgb shoe = Hex(0x3A3236);
    bool hasHair = true;
    bool longSleeves = false;
    bool suit = false;     // white shirt front and a tie
    bool striped = false;  // big striped pants with braces
    bool zombie = false;   // torn clothes, hollow eyes, arms forward
    double legW = 13.0;
    double armW = 10.0;
};

// The A fields belong to side +1 and the B fields to side -1. That side lies on the right of the
// picture in front and back views and nearest the camera at heading 90. Fields a pose leaves alone
// keep a relaxed, nearly straight stance.
struct Pose {
    double legA = 0, legB = 0;          // hip angles, radians from straight down, positive forward
    double kneeA = 0.1, kneeB = 0.1;    // positive folds the shin back
    double armA = 0.05, armB = 0.05;    // shoulder angles
    double elbowA = 0.3, elbowB = 0.3;  // positive folds the forearm forward
    double spread = 0.12;  // arms away from the sides, seen from the front and the back
    double lean = 0;       // upper body forward
    double bob = 0;        // px up
    double tilt = 0;       // the whole figure forward about its middle (trips)
    double spin = 0;       // the whole figure in the picture plane about its middle (falls)
    double drop = 0;       // px down
    double scale = 1;
    double roll = 0;  // sideways sway in the picture plane about the feet (waddle)
    double nod = 0;   // px the head hangs forward and down
    int mouth = 0;    // 0 smile, 1 open, 2 flat
    bool happyEyes = false;
};

struct View {
    double s = 0;  // how much the figure faces right
    double c = 0;  // how much it faces away from the camera
};

// Heading 45 gives s = c = 0.71, heading 90 gives s = 1 and c near 0, heading 180 gives s near 0
// and c = -1. The near zeros are rounding leftovers, so tests on them need a margin.
View MakeView(int heading) {
    double a = heading * PI / 180.0;
    return {std::sin(a), std::cos(a)};
}

// Position on a body turned to the heading, of a point `phi` around from its front: x across the
// picture, and how much it faces the camera (1 straight at it, below 0 hidden).
struct Around {
    double x;
    double toward;
};

Around AroundBody(View v, double phi, double radius) {
    // At heading 180 a point at phi = 0.62 gets x = -0.58 of the radius and toward = 0.81: left of
    // centre and well in view. At heading 90 its twin at -0.62 gets toward = -0.58 and counts as
    // hidden. Positive phi is therefore the figure's own right.
    double sinP = std::sin(phi), cosP = std::cos(phi);
    double sx = v.s * cosP + v.c * sinP;  // sin(heading + phi)
    double cx = v.c * cosP - v.s * sinP;  // cos(heading + phi)
    return {radius * sx, -cx};
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    // Starting a new sub-path avoids a line from the previous point and lets an ellipse join other
    // shapes in one path, as FillFront needs. The path outlives cairo_restore, so a later outline
    // is stroked without the stretch. The floor of 0.01 avoids a zero scale, which would put the
    // context into an error state.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void FillOutlined(cairo_t* cr, Rgb fill) {
    paint::FillOutline(cr, fill, OUTLINE);
}

// The part of an ellipse (a head, a body) that faces the way the figure does, as seen by the
// camera: nothing from behind, a sliver at 45, the right half at 90, everything at 180.
void FillFront(cairo_t* cr, View v, double x, double y, double rx, double ry, Rgb color) {
    cairo_save(cr);
    Ellipse(cr, x, y, rx, ry);
    cairo_clip(cr);
    // Half the width of the ellipse that separates front from back. With rx = 27 and c = 0.71 it
    // is 19, so at heading 45 the crescent is about 8 px wide at its middle.
    double edge = std::fabs(v.c) * rx;
    // Turned away, the right half is kept and the even-odd rule cuts the inner ellipse out of it.
    // Turned to the camera, the default winding rule joins the right half and the inner ellipse
    // instead, because both run the same way round. At heading 135 the fill then reaches 19 px
    // left of centre.
    if (v.c > 0) {
        cairo_rectangle(cr, x, y - ry, rx, 2 * ry);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_rectangle(cr, x, y - ry, rx + 1, 2 * ry);
    Ellipse(cr, x, y, edge, ry);
    paint::Fill(cr, color);
    cairo_restore(cr);
}

// A limb of two segments stroked with an outline; returns the end point.
struct Pt {
    double x, y;
};

// Lays out the path and leaves stroking to the caller. The first point is read unconditionally, so
// the list must not be empty.
void StrokePath(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x, pts[i].y);
}

// The wide ink stroke goes first and the coloured one covers its middle, leaving OUTLINE pixels of
// ink on both sides. The path is laid out again for the second stroke.
void StrokeOutlined(cairo_t* cr, const std::vector<Pt>& pts, double width, Rgb color) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StrokePath(cr, pts);
    paint::Stroke(cr, INK, width + 2 * OUTLINE);
    StrokePath(cr, pts);
    paint::Stroke(cr, color, width);
}

// A swing of `angle` from straight down, `side` -1 or 1, projected for the view.
Pt Swing(View v, Pt from, double angle, double length, double side, double spread) {
    // A 23 px thigh swung by 0.5 goes 11 px forward and 20 px down. At heading 90 the 11 px move
    // it right. At 180 they move it 3.3 px further down the picture instead, 0.3 of the swing, and
    // at 0 they move it up by as much. The sideways part fades out towards the side view.
    double forward = std::sin(angle) * length;
    double down = std::cos(angle) * length;
    double lateral = side * std::sin(spread) * length * std::fabs(v.c);
    return {from.x + forward * v.s + lateral,
            from.y + down * std::cos(spread) - forward * v.c * 0.3};
}

// The points run from root over knee or elbow to foot or hand. DrawPerson sorts by toward, and the
// drawing functions darken a limb whose value is below -0.3.
struct Limb {
    std::vector<Pt> pts;
    double toward;  // how much it is on the camera's side of the body
    bool isArm;
    double side;
};

// The knee angle is subtracted from the hip angle: a hip of 0.75 with a knee of 0.25 leaves the
// shin at 0.5, folded back. The hips stand 8 px either side of centre in a front view and meet in
// a side view. The swing adds at most 0.3 to toward, so a leg seen straight from the front or back
// is not darkened.
Limb MakeLeg(View v, const Pose& p, double side) {
    double hip = side > 0 ? p.legA : p.legB;
    double knee = side > 0 ? p.kneeA : p.kneeB;
    Pt root{side * 8.0 * std::fabs(v.c), HIP_Y};
    Pt k = Swing(v, root, hip, THIGH, side, 0.04);
    Pt f = Swing(v, k, hip - knee, SHIN, side, 0.02);
    return {{root, k, f}, side * v.s - v.c * std::sin(hip) * 0.3, false, side};
}

// The elbow angle is added, so the forearm folds forward, opposite to the knee. The swing weighs
// 0.8 here against 0.3 for a leg: from the front, an arm swung forward passes before the torso and
// one swung back goes behind it.
Limb MakeArm(View v, const Pose& p, double side, double shoulderHalf) {
    double a = side > 0 ? p.armA : p.armB;
    double e = side > 0 ? p.elbowA : p.elbowB;
    Pt root{side * shoulderHalf * std::fabs(v.c), SHOULDER_Y + 6};
    Pt el = Swing(v, root, a, UPPER_ARM, side, p.spread);
    Pt h = Swing(v, el, a + e, FOREARM, side, p.spread);
    return {{root, el, h}, side * v.s - v.c * std::sin(a) * 0.8, true, side};
}

// ---------------------------------------------------------------------------------------------
// People (and the shapes built like them)

void DrawShoe(cairo_t* cr, View v, Pt foot, Rgb color) {
    // In a side view the shoe grows from 7 to 11 px of half length and shifts 5 px towards the
    // toes. This takes v.s to be zero or more, which holds for the baked headings 0 to 180.
    Ellipse(cr, foot.x + v.s * 5, foot.y + 1, 7 + 4 * v.s, 5.5);
    FillOutlined(cr, color);
}

// A stick figure's limb: one round ink line.
void StrokeStickLimb(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StrokePath(cr, pts);
    paint::Stroke(cr, INK, 5.0);
}

// A skeleton's limb: a dark sleeve with the bone drawn down its middle.
void StrokeBoneLimb(cairo_t* cr, const std::vector<Pt>& pts, double width, Rgb sleeve, Rgb bone,
                    double boneWidth) {
    StrokeOutlined(cr, pts, width, sleeve);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    StrokePath(cr, pts);
    paint::Stroke(cr, bone, boneWidth);
}

void DrawLeg(cairo_t* cr, View v, const Style& st, const Limb& leg) {
    // At heading 90 the far leg has a toward of about -1 and is drawn at 82% brightness, which
    // keeps the two legs apart where they cross.
    bool far = leg.toward < -0.3;
    double k = far ? 0.82 : 1.0;
    const Pt foot = leg.pts.back();
    switch (st.build) {
        case Build::Stick:
            StrokeStickLimb(cr, leg.pts);
            return;
        case Build::Skeleton:
            StrokeBoneLimb(cr, leg.pts, st.legW, Shade(st.pants, k), Shade(paint::CREAM, k), 4.5);
            Circle(cr, leg.pts[1].x, leg.pts[1].y, 3.5);
            paint::Fill(cr, Shade(paint::CREAM, k));
            DrawShoe(cr, v, foot, Shade(st.pants, k));
            return;
        default:
            break;
    }
    if (st.striped) {
        StrokeOutlined(cr, leg.pts, st.legW, Shade(st.pants, k));
        // White dashes of 6 px over the coloured leg make the stripes. The butt cap matters: round
        // caps would lengthen a dash by half the stroke width at both ends, 12 px for a 24 px leg,
        // and close the gaps. The dashed path stops 80% down the shin, short of the shoe.
        double dash[] = {6.0, 6.0};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        StrokePath(cr,
                   {leg.pts[0], leg.pts[1],
                    Pt{(leg.pts[1].x * 0.2 + foot.x * 0.8), (leg.pts[1].y * 0.2 + foot.y * 0.8)}});
        paint::Stroke(cr, Shade(paint::WHITE, k), st.legW);
        // Dashing stays in the cairo state, so without this the shoe's outline and the strokes
        // after it would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    } else if (st.zombie) {
        // Trousers torn off above the ankle.
        StrokeOutlined(cr, leg.pts, st.legW * 0.8, Shade(st.skin, k));
        // The bare leg is already drawn at 80% width, so the trousers cover the thigh and the
        // first 60% of the shin, leaving the rest showing.
        Pt mid{leg.pts[1].x * 0.4 + foot.x * 0.6, leg.pts[1].y * 0.4 + foot.y * 0.6};
        StrokeOutlined(cr, {leg.pts[0], leg.pts[1], mid}, st.legW, Shade(st.pants, k));
    } else {
        StrokeOutlined(cr, leg.pts, st.legW, Shade(st.pants, k));
    }
    DrawShoe(cr, v, foot, Shade(st.shoe, k));
}

// A whole bare arm comes first, the sleeve goes over it and the hand comes last to cover the round
// end of the forearm. Stick and Skeleton return early and ignore the sleeve settings; a skeleton's
// arms take their dark colour from pants.
void DrawArm(cairo_t* cr, const Style& st, const Limb& arm) {
    bool far = arm.toward < -0.3;
    double k = far ? 0.82 : 1.0;
    const Pt hand = arm.pts.back();
    switch (st.build) {
        case Build::Stick:
            StrokeStickLimb(cr, arm.pts);
            return;
        case Build::Skeleton:
            StrokeBoneLimb(cr, arm.pts, st.armW, Shade(st.pants, k), Shade(paint::CREAM, k), 3.5);
            Circle(cr, hand.x, hand.y, 5.0);
            paint::FillOutline(cr, Shade(paint::CREAM, k), 2.0);
            return;
        default:
            break;
    }
    StrokeOutlined(cr, arm.pts, st.armW, Shade(st.skin, k));
    if (st.longSleeves) {
        // A long sleeve ends three quarters of the way down the forearm. The short one below ends
        // 70% down the upper arm and is 3 px wider than the arm rather than 1.
        Pt cuff{arm.pts[1].x * 0.25 + hand.x * 0.75, arm.pts[1].y * 0.25 + hand.y * 0.75};
        StrokeOutlined(cr, {arm.pts[0], arm.pts[1], cuff}, st.armW + 1, Shade(st.sleeve, k));
    } else {
        Pt cuff{arm.pts[0].x * 0.3 + arm.pts[1].x * 0.7, arm.pts[0].y * 0.3 + arm.pts[1].y * 0.7};
        StrokeOutlined(cr, {arm.pts[0], cuff}, st.armW + 3, Shade(st.sleeve, k));
    }
    Circle(cr, hand.x, hand.y, st.armW * 0.62);
    FillOutlined(cr, Shade(st.skin, k));
}

// A box turned to the heading: the faces the camera sees, lit by how much they face it.
// `front` draws on the face the figure looks out of, in that face's own coordinates (u across
// from -1 to 1, y as given), if the camera sees it.
void DrawTurnedBox(cairo_t* cr, View v, double half, double top, double bottom, Rgb color,
                   const std::function<void(double x0, double x1)>& front) {
    struct Face {
        double x0, x1, toward;
        int index;
    };
    std::vector<Face> faces;
    for (int k = 0; k < 4; ++k) {
        // Face 0 is the front, and the others follow in quarter turns. Corners lie 45 degrees
        // either side of a normal at half * sqrt(2): with half = 22, heading 180 shows one face
        // from -22 to 22, and heading 135 shows the front from 0 to 31 with a side face from -31
        // to 0.
        double normal = k * PI / 2;
        Around n = AroundBody(v, normal, 1.0);
        // Drops hidden faces and those seen edge-on, where rounding may leave a tiny positive
        // value and a sliver would be drawn. The faces that remain meet without overlapping, so
        // they need no sorting.
        if (n.toward <= 0.02)
            continue;
        Around a = AroundBody(v, normal - PI / 4, half * std::sqrt(2.0));
        Around b = AroundBody(v, normal + PI / 4, half * std::sqrt(2.0));
        faces.push_back({std::min(a.x, b.x), std::max(a.x, b.x), n.toward, k});
    }
    for (const Face& f : faces) {
        cairo_rectangle(cr, f.x0, top, f.x1 - f.x0, bottom - top);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Brightness runs from 0.78 for a face nearly edge-on to 1 for one straight at the camera;
        // at 45 degrees it is about 0.94.
        FillOutlined(cr, Shade(color, 0.78 + 0.22 * f.toward));
        if (f.index == 0 && front)
            front(f.x0, f.x1);
    }
}

void DrawTorso(cairo_t* cr, View v, const Style& st) {
    // The torso is 40 px wide from the front and 30 px from the side. Clothing details centre on
    // frontX, which moves to 8 px right of centre at heading 90.
    double halfW = 15.0 + 5.0 * std::fabs(v.c);
    double top = SHOULDER_Y - 4, bottom = HIP_Y + 6;
    double frontX = v.s * halfW * 0.55;
    // The limit 0.5 lets headings 90, 135 and 180 show the shirt front and leaves out 45, where c
    // is 0.71.
    bool frontSeen = v.c < 0.5;
    switch (st.build) {
        case Build::Stick:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, 0, HIP_Y);
            cairo_line_to(cr, 0, SHOULDER_Y - 8);
            paint::Stroke(cr, INK, 5.0);
            return;
        case Build::Skeleton: {
            RoundedRect(cr, -halfW, top, 2 * halfW, bottom - top, 11);
            FillOutlined(cr, st.pants);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The spine shifts away from the facing direction, 6.75 px left at heading 90.
            double spineX = -v.s * halfW * 0.45;
            cairo_move_to(cr, spineX, top + 4);
            cairo_line_to(cr, spineX, bottom - 4);
            paint::Stroke(cr, paint::CREAM, 4.0);
            for (int i = 0; i < 3; ++i) {
                double y = top + 10 + i * 8;
                double w = halfW * (0.75 - i * 0.1);
                cairo_move_to(cr, spineX + (-w) * std::fabs(v.c), y + 2);
                // From the front a rib reaches equally far to both sides. In a side view its left
                // half shrinks to nothing and the right end stretches to 1.4 times the width, so
                // the ribs curve from the spine round to the chest.
                cairo_curve_to(cr, spineX - w * 0.3 * std::fabs(v.c), y - 3, spineX + w * 0.3,
                               y - 3, spineX + w * (std::fabs(v.c) + 1.4 * v.s), y + 2);
                paint::Stroke(cr, paint::CREAM, 3.5);
            }
            Ellipse(cr, 0, bottom - 3, halfW * 0.6, 4.5);
            paint::Fill(cr, paint::CREAM);
            return;
        }
        case Build::Box:
            DrawTurnedBox(cr, v, 22, SHOULDER_Y - 8, HIP_Y + 8, st.shirt,
                          [&](double x0, double x1) {
                              // A shipping arrow on the front.
                              double mx = (x0 + x1) / 2, w = (x1 - x0) / 2;
                              // Widths are shares of the face's half width, so the arrow narrows
                              // with the face: 22 px at heading 180 becomes about 15.6 at 135.
                              // Heights stay fixed.
                              cairo_move_to(cr, mx, SHOULDER_Y + 2);
                              cairo_line_to(cr, mx + w * 0.35, SHOULDER_Y + 12);
                              cairo_line_to(cr, mx - w * 0.35, SHOULDER_Y + 12);
                              cairo_close_path(cr);
                              cairo_rectangle(cr, mx - w * 0.12, SHOULDER_Y + 11, w * 0.24, 14);
                              paint::Fill(cr, Shade(st.shirt, 0.55));
                          });
            return;
        default:
            break;
    }

    // Clothes: a shirt, with the trousers' top (or the big pants) over the hips.
    cairo_new_path(cr);
    if (st.zombie) {
        // A ragged hem.
        cairo_move_to(cr, -halfW, top + 8);
        cairo_curve_to(cr, -halfW, top - 2, halfW, top - 2, halfW, top + 8);
        cairo_line_to(cr, halfW, bottom);
        // Seven points run from the right edge to the left, alternating 2 px below and 6 px above
        // the hem line. Both end points are low ones.
        for (int i = 0; i <= 6; ++i) {
            double x = halfW - i * (2 * halfW / 6.0);
            cairo_line_to(cr, x, bottom + (i % 2 == 0 ? 2.0 : -6.0));
        }
        cairo_close_path(cr);
    } else {
        RoundedRect(cr, -halfW, top, 2 * halfW, bottom - top, 10);
    }
    FillOutlined(cr, st.shirt);
    if (st.zombie) {
        // Holes and a rip.
        Ellipse(cr, -v.s * 4 + halfW * 0.3, top + 14, 4, 3);
        paint::Fill(cr, Shade(st.skin, 0.9));
        cairo_move_to(cr, -halfW * 0.5, top + 22);
        cairo_line_to(cr, -halfW * 0.2, top + 27);
        cairo_line_to(cr, -halfW * 0.45, top + 31);
        paint::Stroke(cr, INK, 2.0);
    }
    if (st.suit && frontSeen) {
        // White shirt in a V, and the tie.
        double vw = 8.0 * std::max(0.35, -v.c * 0.6 + 0.6);
        cairo_move_to(cr, frontX - vw, top + 1);
        cairo_line_to(cr, frontX + vw, top + 1);
        cairo_line_to(cr, frontX, top + 22);
        cairo_close_path(cr);
        paint::FillOutline(cr, paint::WHITE, 2.0);
        double tw = 3.5 * std::max(0.5, -v.c + 0.4);
        cairo_move_to(cr, frontX - tw, top + 3);
        cairo_line_to(cr, frontX + tw, top + 3);
        cairo_line_to(cr, frontX + tw * 1.3, top + 22);
        cairo_line_to(cr, frontX, top + 27);
        cairo_line_to(cr, frontX - tw * 1.3, top + 22);
        cairo_close_path(cr);
        paint::FillOutline(cr, paint::BERRY, 2.0);
        // Jacket buttons.
        Circle(cr, frontX + vw * 0.2, top + 29, 1.8);
        paint::Fill(cr, INK);
    }
    if (st.striped) {
        // Big pants up to the chest, striped, with braces.
        double pTop = top + 14, pHalf = halfW + 6;
        cairo_save(cr);
        RoundedRect(cr, -pHalf, pTop, 2 * pHalf, bottom - pTop + 6, 8);
        // Preserving the path lets the same shape be filled at once, while the clip trims the
        // stripes at the rounded corners. The outline is stroked after the restore, since inside
        // the clip its outer half would be lost.
        cairo_clip_preserve(cr);
        paint::Fill(cr, st.pants);
        for (double y = pTop + 3; y < bottom + 6; y += 12) {
            cairo_rectangle(cr, -pHalf, y, 2 * pHalf, 6);
        }
        paint::Fill(cr, paint::WHITE);
        cairo_restore(cr);
        RoundedRect(cr, -pHalf, pTop, 2 * pHalf, bottom - pTop + 6, 8);
        paint::Stroke(cr, INK, OUTLINE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (double side : {-1.0, 1.0}) {
            // The braces stand 11 px either side of centre from the front and close in to 4 px
            // from the side. Each is stroked twice, ink first, to get an outline.
            double bx = (side * halfW * 0.55) * std::fabs(v.c) + v.s * side * 4;
            cairo_move_to(cr, bx, pTop + 1);
            cairo_line_to(cr, bx * 0.9, top + 1);
            paint::Stroke(cr, INK, 6.5);
            cairo_move_to(cr, bx, pTop + 1);
            cairo_line_to(cr, bx * 0.9, top + 1);
            paint::Stroke(cr, paint::SUN, 3.5);
        }
    } else if (!st.zombie) {
        // Belt line.
        cairo_rectangle(cr, -halfW + 1.5, bottom - 7, 2 * halfW - 3, 5);
        paint::Fill(cr, Shade(st.pants, 0.85));
    }
}

// The order of the tests sets the priority: a skeleton keeps its sockets whatever the pose asks
// for, and happy eyes win over the zombie's. That is why FinishPose switches happyEyes off for a
// zombie.
void DrawEye(cairo_t* cr, const Style& st, const Pose& p, double x, double y, double squash) {
    if (st.build == Build::Skeleton) {
        Ellipse(cr, x, y, 7.0 * squash, 8.0);
        paint::Fill(cr, Hex(0x2A2733));
        return;
    }
    if (p.happyEyes) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x - 4.5 * squash, y + 2);
        cairo_curve_to(cr, x - 2 * squash, y - 4, x + 2 * squash, y - 4, x + 4.5 * squash, y + 2);
        paint::Stroke(cr, INK, 3.0);
        return;
    }
    if (st.zombie) {
        Ellipse(cr, x, y + 1, 6.5 * squash, 6.0);
        paint::FillOutline(cr, Hex(0xF4F1D0), 2.0);
        Circle(cr, x + 1.0 * squash, y + 2, 1.8);
        paint::Fill(cr, paint::BERRY);
        cairo_move_to(cr, x - 5 * squash, y + 8);
        cairo_line_to(cr, x + 5 * squash, y + 8);
        paint::Stroke(cr, Shade(st.skin, 0.65), 2.0);
        return;
    }
    Ellipse(cr, x, y, 3.6 * squash, 5.2);
    paint::Fill(cr, INK);
    Circle(cr, x + 1.0 * squash, y - 2, 1.3);
    paint::Fill(cr, paint::WHITE);
}

// Skeleton and zombie mouths ignore the pose's mouth value. For the others 1 is open, 2 is flat
// and any other value smiles.
void DrawMouth(cairo_t* cr, const Style& st, const Pose& p, double x, double y, double squash) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (st.build == Build::Skeleton) {
        cairo_rectangle(cr, x - 8 * squash, y - 2, 16 * squash, 6);
        paint::FillOutline(cr, paint::CREAM, 2.0);
        // Three dividers 4 px apart split the 16 px mouth into four teeth, all drawn by the single
        // stroke after the loop.
        for (int i = 1; i < 4; ++i) {
            double tx = x - 8 * squash + i * 4 * squash;
            cairo_move_to(cr, tx, y - 2);
            cairo_line_to(cr, tx, y + 4);
        }
        paint::Stroke(cr, INK, 1.5);
        return;
    }
    if (st.zombie) {
        // A crooked, gaping mouth.
        cairo_move_to(cr, x - 7 * squash, y);
        cairo_line_to(cr, x - 2 * squash, y + 3);
        cairo_line_to(cr, x + 2 * squash, y - 1);
        cairo_line_to(cr, x + 7 * squash, y + 2);
        cairo_line_to(cr, x + 3 * squash, y + 7);
        cairo_line_to(cr, x - 4 * squash, y + 6);
        cairo_close_path(cr);
        paint::FillOutline(cr, Hex(0x4A2030), 2.0);
        return;
    }
    if (p.mouth == 1) {
        Ellipse(cr, x, y + 2, 5 * squash, 5);
        paint::FillOutline(cr, paint::CORAL_DARK, 2.0);
    } else if (p.mouth == 2) {
        cairo_move_to(cr, x - 5 * squash, y + 2);
        cairo_line_to(cr, x + 5 * squash, y + 2);
        paint::Stroke(cr, INK, 2.5);
    } else {
        cairo_move_to(cr, x - 6 * squash, y);
        cairo_curve_to(cr, x - 3 * squash, y + 5, x + 3 * squash, y + 5, x + 6 * squash, y);
        paint::Stroke(cr, INK, 2.5);
    }
}

void DrawFace(cairo_t* cr, View v, const Style& st, const Pose& p, double hx, double hy, double r) {
    // Eyes, then nose and mouth, wherever they face the camera.
    for (double phi : {-0.62, 0.62}) {
        // The eyes sit about 36 degrees either side of the nose. At heading 135 the nearer one has
        // full width and the farther one, with a toward of 0.17, shrinks to 0.52; at 90 a single
        // eye is left; at 0 and 45 both are gone.
        Around a = AroundBody(v, phi, r * 0.78);
        if (a.toward < -0.15)
            continue;
        double squash = std::clamp(a.toward + 0.35, 0.3, 1.0);
        DrawEye(cr, st, p, hx + a.x, hy - r * 0.02 + (st.zombie ? 2 : 0), squash);
    }
    // The nose is drawn a little beyond the profile, the mouth up to just past it. At heading 90
    // both still show, the mouth at its least width of 0.35.
    Around n = AroundBody(v, 0, r * 0.96);
    if (n.toward > -0.2 && st.build != Build::Stick) {
        if (st.build == Build::Skeleton) {
            cairo_move_to(cr, hx + n.x * 0.92, hy + r * 0.18);
            cairo_line_to(cr, hx + n.x * 0.92 - 3, hy + r * 0.34);
            cairo_line_to(cr, hx + n.x * 0.92 + 3, hy + r * 0.34);
            cairo_close_path(cr);
            paint::Fill(cr, Hex(0x2A2733));
        } else {
            Circle(cr, hx + n.x, hy + r * 0.25, 4.0);
            paint::FillOutline(cr, Shade(st.skin, 0.88), 2.0);
        }
    }
    Around m = AroundBody(v, 0, r * 0.8);
    if (m.toward > -0.05) {
        double squash = std::clamp(m.toward + 0.2, 0.35, 1.0);
        DrawMouth(cr, st, p, hx + m.x * 0.95, hy + r * 0.5, squash);
    }
}

void DrawHead(cairo_t* cr, View v, const Style& st, const Pose& p) {
    // A nod carries the head forward in a side view and lowers it at any heading: 6 px gives 6 px
    // right and 3.6 px down at 90, but just the 3.6 px down at 180.
    double hx = p.nod * v.s, hy = HEAD_Y + p.nod * 0.6;
    double r = HEAD_R;
    // The box head is finished in this branch, so hair, ears and neck settings in the Style have
    // no effect on it. Its colours are fixed here too and do not follow shirt or skin.
    if (st.build == Build::Box) {
        DrawTurnedBox(cr, v, 19, hy - 20, hy + 18, Hex(0xD8B275), [&](double x0, double x1) {
            double mx = (x0 + x1) / 2, w = (x1 - x0) / 2;
            for (double u : {-0.42, 0.42}) {
                Ellipse(cr, mx + u * w, hy - 3, 3.5 * std::max(0.4, w / 19), 5);
                paint::Fill(cr, Hex(0x3B2A1A));
            }
            cairo_move_to(cr, mx - w * 0.3, hy + 8);
            cairo_curve_to(cr, mx - w * 0.1, hy + 12, mx + w * 0.1, hy + 12, mx + w * 0.3, hy + 8);
            paint::Stroke(cr, Hex(0x3B2A1A), 2.5);
        });
        // Flaps on top.
        cairo_move_to(cr, -12, hy - 20);
        cairo_line_to(cr, -17, hy - 28);
        cairo_line_to(cr, -3, hy - 24);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0xC69C5D));
        return;
    }
    // Neck.
    if (st.build != Build::Stick) {
        cairo_rectangle(cr, -5, SHOULDER_Y - 12, 10, 10);
        paint::Fill(cr, st.build == Build::Skeleton ? paint::CREAM : Shade(st.skin, 0.9));
    } else {
        cairo_move_to(cr, 0, SHOULDER_Y - 8);
        cairo_line_to(cr, hx * 0.5, hy + r);
        paint::Stroke(cr, INK, 5.0);
    }
    // Ears behind the head first: they peek out at the edges.
    bool ears = st.hasHair || st.zombie;
    // An ear goes behind or over the head depending on its toward value, split at 0.35. At heading
    // 180 both are near 0 and peek out from behind the edges; at 90 the near one has 1 and is
    // drawn over the head, while the far one has -1 and is left out.
    std::array<Around, 2> earPos{AroundBody(v, -PI / 2, r * 0.94), AroundBody(v, PI / 2, r * 0.94)};
    if (ears)
        for (const Around& e : earPos)
            if (e.toward < 0.35 && e.toward > -0.6) {
                Ellipse(cr, hx + e.x, hy + 3, 5.5, 7);
                FillOutlined(cr, st.skin);
            }
    Rgb headColor = st.build == Build::Skeleton ? paint::CREAM
                    : st.build == Build::Stick  ? paint::WHITE
                                                : st.skin;
    Circle(cr, hx, hy, r);
    // With hair the whole disc starts in the hair colour and the face is laid over it. FillFront
    // paints nothing at heading 0, which leaves the back of the head all hair.
    paint::Fill(cr, st.hasHair ? st.hair : headColor);
    if (st.hasHair) {
        // The face below the hairline, on the side the figure looks to.
        cairo_save(cr);
        cairo_rectangle(cr, hx - r, hy - r * (st.suit ? 0.4 : 0.3), 2 * r, 2 * r);
        cairo_clip(cr);
        FillFront(cr, v, hx, hy + 1, r, r, headColor);
        cairo_restore(cr);
        // Of the baked headings just 0 gets past 0.9; 45 has 0.71.
        if (v.c > 0.9) {
            // The back of the head: a crown swirl.
            cairo_move_to(cr, hx - 6, hy - 10);
            cairo_curve_to(cr, hx - 2, hy - 16, hx + 6, hy - 12, hx + 3, hy - 6);
            paint::Stroke(cr, Shade(st.hair, 0.7), 2.5);
        } else if (st.suit) {
            // A neat side parting.
            Around part = AroundBody(v, -0.5, r * 0.8);
            cairo_move_to(cr, hx + part.x, hy - r * 0.95);
            cairo_line_to(cr, hx + part.x * 1.05, hy - r * 0.45);
            paint::Stroke(cr, Shade(st.hair, 1.6), 2.0);
        }
    }
    if (st.zombie) {
        // Patchy hair tufts and a stitched scar.
        for (double phi : {-0.3, 0.5, 1.4}) {
            // Adding PI places the tufts round the back of the head. From behind all three show,
            // while facing the camera leaves just the one at 1.4, the one furthest round to the
            // side.
            Around a = AroundBody(v, phi + PI, r * 0.6);
            if (a.toward < -0.3)
                continue;
            cairo_move_to(cr, hx + a.x - 5, hy - r * 0.85);
            cairo_line_to(cr, hx + a.x, hy - r * 1.12);
            cairo_line_to(cr, hx + a.x + 4, hy - r * 0.88);
            paint::FillOutline(cr, st.hair, 2.0);
        }
        Around scar = AroundBody(v, 0.9, r * 0.7);
        if (scar.toward > -0.1) {
            cairo_move_to(cr, hx + scar.x - 6, hy - r * 0.5);
            cairo_line_to(cr, hx + scar.x + 6, hy - r * 0.35);
            for (int i = 0; i < 3; ++i) {
                double sx = hx + scar.x - 4 + i * 4;
                cairo_move_to(cr, sx, hy - r * 0.55 + i * 1.5);
                cairo_line_to(cr, sx + 1, hy - r * 0.3 + i * 1.5);
            }
            paint::Stroke(cr, Shade(st.skin, 0.55), 1.8);
        }
    }
    // The outline waits until the hair and face fills are done, since they reach the edge and
    // would cover its inner half.
    Circle(cr, hx, hy, r);
    paint::Stroke(cr, INK, st.build == Build::Stick ? 4.5 : OUTLINE);
    if (ears)
        for (const Around& e : earPos)
            if (e.toward >= 0.35) {
                Ellipse(cr, hx + e.x * 0.8 - v.s * 2, hy + 3, 5, 6.5);
                FillOutlined(cr, st.skin);
            }
    if (st.build == Build::Skeleton && v.c > 0.5) {
        // A crack across the back of the skull.
        cairo_move_to(cr, hx - 4, hy - r * 0.8);
        cairo_line_to(cr, hx + 2, hy - r * 0.5);
        cairo_line_to(cr, hx - 2, hy - r * 0.25);
        paint::Stroke(cr, Shade(paint::CREAM, 0.6), 2.0);
    }
    DrawFace(cr, v, st, p, hx, hy, r);
}

void DrawPerson(cairo_t* cr, View v, const Style& st, const Pose& p) {
    // Paints from back to front: legs, far arms, torso, head, near arms. The legs come before the
    // lean is applied, so the feet stay put while the upper body tips.
    std::vector<Limb> legs{MakeLeg(v, p, -1), MakeLeg(v, p, 1)};
    std::sort(legs.begin(), legs.end(),
              [](const Limb& a, const Limb& b) { return a.toward < b.toward; });
    for (const Limb& l : legs)
        DrawLeg(cr, v, st, l);

    cairo_save(cr);
    // These three steps turn the upper body about the hips. A lean of 0.18 at heading 90 moves the
    // head, 67 px above the hips, about 12 px forward. From the front or back v.s is near zero and
    // the lean does not show.
    cairo_translate(cr, 0, HIP_Y);
    cairo_rotate(cr, p.lean * v.s);
    cairo_translate(cr, 0, -HIP_Y);
    // The box body has a half width of 22 px, so its arms start at 24, outside its edges.
    double shoulderHalf = st.build == Build::Box ? 24.0 : 16.0;
    std::vector<Limb> arms{MakeArm(v, p, -1, shoulderHalf), MakeArm(v, p, 1, shoulderHalf)};
    std::sort(arms.begin(), arms.end(),
              [](const Limb& a, const Limb& b) { return a.toward < b.toward; });
    for (const Limb& a : arms)
        if (a.toward < -0.05)
            DrawArm(cr, st, a);
    DrawTorso(cr, v, st);
    DrawHead(cr, v, st, p);
    for (const Limb& a : arms)
        if (a.toward >= -0.05)
            DrawArm(cr, st, a);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// The penguin: a round black body with a white belly, flippers and orange feet.

void DrawPenguin(cairo_t* cr, View v, const Pose& p) {
    const Rgb black = Hex(0x2B2D3A), orange = Hex(0xF5A623);
    double bodyY = -52, rx = 34, ry = 50;
    // Feet, lifting in turn.
    for (double side : {-1.0, 1.0}) {
        double swing = side > 0 ? p.legA : p.legB;
        // A foot lifts during the forward half of its swing: 0.75 raises it by 6 px, while a
        // backward swing leaves it at ground level.
        double lift = std::max(0.0, std::sin(swing)) * 9;
        double fx = side * 13 * std::fabs(v.c) + std::sin(swing) * 10 * v.s + v.s * 6;
        Ellipse(cr, fx, -4 - lift, 9 + 4 * v.s, 5.5);
        FillOutlined(cr, Shade(orange, side * v.s < -0.3 ? 0.8 : 1.0));
    }
    cairo_save(cr);
    // The body tips about a point 8 px above the ground, at 60% of the pose's lean. The feet are
    // drawn before this, so they stay level.
    cairo_translate(cr, 0, -8);
    cairo_rotate(cr, p.lean * 0.6 * v.s);
    cairo_translate(cr, 0, 8);
    auto flipper = [&](double side) {
        double a = side > 0 ? p.armA : p.armB;
        double spread = std::clamp(0.25 + p.spread, 0.2, 1.2);
        Pt root{side * rx * 0.8 * std::fabs(v.c) - v.s * 4, bodyY - 18};
        // Swing supplies just the direction and the middle of the flipper. The shape is a 38 px
        // long ellipse turned to that line, and its path is filled after the restore so that the
        // outline keeps an even width.
        Pt tip = Swing(v, root, a * 0.8, 34, side, spread);
        double ang = std::atan2(tip.y - root.y, tip.x - root.x);
        cairo_save(cr);
        cairo_translate(cr, (root.x + tip.x) / 2, (root.y + tip.y) / 2);
        cairo_rotate(cr, ang);
        Ellipse(cr, 0, 0, 19, 7.5);
        cairo_restore(cr);
        FillOutlined(cr, black);
    };
    // At headings 0 and 45 the beak is drawn before the body and mostly covered by it. At 45 its
    // tip still sticks out about 8 px beyond the body's edge, which hints at the facing direction.
    double beakSide = -v.c;  // the beak in front of the head when it faces the camera at all
    std::array<double, 2> sides{-1, 1};
    for (double side : sides)
        if (side * v.s - v.c * std::sin(side > 0 ? p.armA : p.armB) < -0.05)
            flipper(side);
    Around beak = AroundBody(v, 0, rx * 0.9);
    auto drawBeak = [&]() {
        double bx = beak.x, by = bodyY - 30;
        double out = 16 * v.s + 2;
        cairo_move_to(cr, bx - 7 * (1 - v.s * 0.6), by - 4);
        cairo_line_to(cr, bx + out, by + 1 - v.c * 2);
        cairo_line_to(cr, bx - 7 * (1 - v.s * 0.6) + v.s * 2, by + 6);
        cairo_close_path(cr);
        FillOutlined(cr, orange);
    };
    if (beakSide < -0.1)
        drawBeak();
    Ellipse(cr, 0, bodyY, rx, ry);
    FillOutlined(cr, black);
    FillFront(cr, v, 0, bodyY + 10, rx * 0.76, ry * 0.78, paint::WHITE);
    // Eyes on the head part.
    for (double phi : {-0.55, 0.55}) {
        // Same hiding and narrowing rule as in DrawFace: an eye goes once it is past the profile
        // and is at least 0.3 wide until then.
        Around a = AroundBody(v, phi, rx * 0.6);
        if (a.toward < -0.15)
            continue;
        double sq = std::clamp(a.toward + 0.35, 0.3, 1.0);
        Ellipse(cr, a.x, bodyY - 34, 6.5 * sq, 7);
        paint::Fill(cr, paint::WHITE);
        if (p.happyEyes) {
            cairo_move_to(cr, a.x - 4 * sq, bodyY - 32);
            cairo_curve_to(cr, a.x - 2, bodyY - 38, a.x + 2, bodyY - 38, a.x + 4 * sq, bodyY - 32);
            paint::Stroke(cr, INK, 2.5);
        } else {
            Ellipse(cr, a.x + 1.5 * v.s, bodyY - 34, 3 * sq, 4);
            paint::Fill(cr, INK);
        }
    }
    if (beakSide >= -0.1)
        drawBeak();
    if (p.mouth == 1 && v.c < 0) {
        Ellipse(cr, beak.x + 3 * v.s, bodyY - 24, 3.5, 2.5);
        paint::Fill(cr, paint::CORAL_DARK);
    }
    for (double side : sides)
        if (side * v.s - v.c * std::sin(side > 0 ? p.armA : p.armB) >= -0.05)
            flipper(side);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// The corgi: a long orange dog on four short legs, white chest and muzzle, big ears.

void DrawCorgi(cairo_t* cr, View v, const Pose& p) {
    const Rgb fur = Hex(0xE8913A), white = Hex(0xFFF6E8), dark = Hex(0x3A2A22);
    double bodyY = -38, halfLen = 44, halfWide = 24;
    // The body's half width grows from 24 px seen from the front to 44 from the side; at headings
    // 45 and 135 it is 38.
    double bodyRx = halfWide + (halfLen - halfWide) * v.s;
    double lift = 0;
    // FinishPose and FallPose hold both arm angles above 2.0 in all their frames, and TripPose
    // does in its last two. SwimPose raises one arm at a time, so it does not count.
    bool begging = p.armA > 2.0 && p.armB > 2.0;  // a cheer: up on the hind legs
    cairo_save(cr);
    if (begging) {
        lift = 10;
        cairo_rotate(cr, -0.35 * v.s);
    }
    cairo_translate(cr, 0, -lift);
    // Legs: back pair from the hip swings, front pair from the arm swings.
    struct Leg {
        Pt root;
        double angle, toward;
    };
    std::vector<Leg> legs;
    for (double side : {-1.0, 1.0}) {
        double back = side > 0 ? p.legA : p.legB;
        // RunPose swings arms against legs, so the minus sign makes a front leg move with the back
        // leg of its side. The clamp is needed because arm angles go well past what a leg can do,
        // up to 3.0 in a fall.
        double front = std::clamp(side > 0 ? -p.armA : -p.armB, -0.8, 0.8);
        if (begging)
            front = 1.2;
        // The offset of half v.c separates front from back in end views: at heading 180 the back
        // pair gets -0.5 and lies behind the body, the front pair 0.5 and lies before it. At
        // heading 0 it is the other way round.
        legs.push_back({{-halfLen * 0.62 * v.s + side * 12 * std::fabs(v.c), bodyY + 10},
                        back,
                        side * v.s + v.c * 0.5});
        legs.push_back({{halfLen * 0.62 * v.s + side * 12 * std::fabs(v.c), bodyY + 10},
                        front,
                        side * v.s - v.c * 0.5});
    }
    std::sort(legs.begin(), legs.end(),
              [](const Leg& a, const Leg& b) { return a.toward < b.toward; });
    auto drawLeg = [&](const Leg& l) {
        // Side and spread are zero because the root already holds the sideways offset. The leg is
        // one straight 24 px segment without a knee, and the swing is cut to 80%.
        Pt foot = Swing(v, l.root, l.angle * 0.8, 24, 0, 0);
        Rgb c = l.toward < -0.3 ? Shade(fur, 0.8) : fur;
        StrokeOutlined(cr, {l.root, foot}, 11, c);
        Ellipse(cr, foot.x + 2 * v.s, foot.y, 6 + 2 * v.s, 4.5);
        FillOutlined(cr, white);
    };
    for (const Leg& l : legs)
        if (l.toward < 0)
            drawLeg(l);

    // The head sits 34 px ahead of the body's middle in a side view and right above it from the
    // front or back.
    Pt head{halfLen * 0.78 * v.s, bodyY - 30};
    double headR = 22;
    auto drawTail = [&]() {
        // The tail bobs by up to 2 px with the arm angle, which gives it motion without a pose
        // field of its own.
        Ellipse(cr, -bodyRx + 4 - 2 * v.s, bodyY - 12 + std::sin(p.armA * 3) * 2, 8, 6);
        FillOutlined(cr, fur);
    };
    auto drawEars = [&]() {
        for (double phi : {-0.75, 0.75}) {
            Around e = AroundBody(v, phi, headR * 0.7);
            double ex = head.x + e.x - v.s * 4;
            cairo_move_to(cr, ex - 8, head.y - headR * 0.55);
            cairo_line_to(cr, ex + phi * 2, head.y - headR - 16);
            cairo_line_to(cr, ex + 8, head.y - headR * 0.5);
            cairo_close_path(cr);
            FillOutlined(cr, fur);
            if (e.toward > -0.2) {
                cairo_move_to(cr, ex - 4, head.y - headR * 0.6);
                cairo_line_to(cr, ex + phi * 2, head.y - headR - 9);
                cairo_line_to(cr, ex + 4, head.y - headR * 0.55);
                cairo_close_path(cr);
                paint::Fill(cr, Hex(0xF7C4B0));
            }
        }
    };
    auto drawHead = [&]() {
        drawEars();
        Circle(cr, head.x, head.y, headR);
        FillOutlined(cr, fur);
        FillFront(cr, v, head.x, head.y + 8, headR * 0.62, headR * 0.6, white);
        // Eyes.
        for (double phi : {-0.6, 0.6}) {
            Around a = AroundBody(v, phi, headR * 0.75);
            if (a.toward < -0.15)
                continue;
            double sq = std::clamp(a.toward + 0.35, 0.3, 1.0);
            if (p.happyEyes) {
                cairo_move_to(cr, head.x + a.x - 4 * sq, head.y - 2);
                cairo_curve_to(cr, head.x + a.x - 2, head.y - 8, head.x + a.x + 2, head.y - 8,
                               head.x + a.x + 4 * sq, head.y - 2);
                paint::Stroke(cr, INK, 2.5);
            } else {
                Ellipse(cr, head.x + a.x, head.y - 4, 3.5 * sq, 4.5);
                paint::Fill(cr, INK);
            }
        }
        // The muzzle sticks out the way it looks.
        Around m = AroundBody(v, 0, headR * 0.85);
        if (m.toward > -0.3) {
            Ellipse(cr, head.x + m.x + 4 * v.s, head.y + 6, 10 + 3 * v.s, 8);
            FillOutlined(cr, white);
            Ellipse(cr, head.x + m.x + 10 * v.s, head.y + 2, 4.5, 3.5);
            paint::Fill(cr, dark);
            if (p.mouth == 1) {
                Ellipse(cr, head.x + m.x + 6 * v.s, head.y + 12, 3.5, 4);
                paint::Fill(cr, paint::CORAL);
            }
        }
    };
    // True for headings 0 and 45, where the body has to cover part of the head. Otherwise the head
    // is drawn after the body, and the tail goes in before it unless the figure is seen straight
    // from the front.
    bool headBehind = v.c > 0.3;
    if (headBehind)
        drawHead();
    else if (v.s > 0.2)
        drawTail();
    Ellipse(cr, 0, bodyY - 4, bodyRx, 23);
    FillOutlined(cr, fur);
    // White underside and chest on the camera's side.
    cairo_save(cr);
    // The path is built a second time to serve as a clip, so the white ellipse, which reaches
    // below the body, stays inside it.
    Ellipse(cr, 0, bodyY - 4, bodyRx, 23);
    cairo_clip(cr);
    Ellipse(cr, halfLen * 0.3 * v.s, bodyY + 16, bodyRx * 0.8, 12);
    paint::Fill(cr, white);
    cairo_restore(cr);
    if (headBehind) {
        if (v.c > 0.9 || v.s > 0.2) {
            // Fluffy rump and tail stub from behind.
            Ellipse(cr, -v.s * bodyRx * 0.7, bodyY - 12, 7, 6);
            FillOutlined(cr, Hex(0xF2B070));
        }
    } else {
        drawHead();
    }
    for (const Leg& l : legs)
        if (l.toward >= 0)
            drawLeg(l);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------

void DrawFigure(cairo_t* cr, double w, double h, View v, const Style& st, const Pose& p) {
    cairo_save(cr);
    // Cairo applies these steps to the drawing from the last to the first: squash, tilt and spin
    // about the middle, then roll and scale about the feet, then the move to the feet's place in
    // the box. Swapping any two moves the point they turn about.
    cairo_translate(cr, w / 2, h - GROUND + p.drop - p.bob);
    cairo_scale(cr, p.scale, p.scale);
    cairo_rotate(cr, p.roll);
    cairo_translate(cr, 0, -MIDDLE);
    cairo_rotate(cr, p.spin + p.tilt * v.s);
    // A forward tilt cannot be shown by turning the picture when the figure faces the camera or
    // away, so it is shortened instead. At tilt 1.42 from the front the factor is 1 - 0.85 * 0.75
    // = 0.36. In a side view the factor is 1 and the rotation above does the work.
    cairo_scale(cr, 1, 1 - (1 - std::cos(p.tilt)) * std::fabs(v.c) * 0.75);
    cairo_translate(cr, 0, MIDDLE);
    switch (st.build) {
        case Build::Penguin:
            DrawPenguin(cr, v, p);
            break;
        case Build::Corgi:
            DrawCorgi(cr, v, p);
            break;
        default:
            DrawPerson(cr, v, st, p);
            break;
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Poses of each clip, frame by frame.

void Zombify(Pose& p, double phase) {
    // Overwrites arms, elbows, spread and nod, so it has to run after the pose has set its own.
    // Lean is merely raised to 0.25 if it was less.
    p.armA = 1.45 + 0.1 * std::sin(phase);
    p.armB = 1.4 - 0.1 * std::sin(phase);
    p.elbowA = p.elbowB = 0.05;
    p.spread = 0.1;
    p.lean = std::max(p.lean, 0.25);
    p.nod = 6;
}

Pose RunPose(const Style& st, int i, int n) {
    // The half-frame offset puts the six frames at 30, 90, 150, 210, 270 and 330 degrees. Frames 1
    // and 4 hit the full stride, the frames on which the Run clip raises its events. Without the
    // offset frames 0 and 3 would have both legs straight down.
    double ph = 2 * PI * (i + 0.5) / n, sw = std::sin(ph);
    Pose p;
    p.legA = 0.75 * sw;
    p.legB = -p.legA;
    // A knee folds while its leg is behind the body, up to 1.25, and stays at 0.25 during the
    // forward half.
    p.kneeA = 0.25 + 1.0 * std::max(0.0, -sw);
    p.kneeB = 0.25 + 1.0 * std::max(0.0, sw);
    p.armA = -0.75 * sw;
    p.armB = 0.75 * sw;
    p.elbowA = p.elbowB = 1.2;
    p.lean = 0.18;
    // The body is lowest at full stride and about 3.5 px higher in the frames on either side.
    p.bob = 4 * std::fabs(std::cos(ph));
    if (st.zombie) {
        p.legA *= 0.6;
        p.legB *= 0.6;
        p.kneeA *= 0.5;
        p.kneeB *= 0.5;
        Zombify(p, ph);
        p.roll = 0.05 * sw;
    }
    // Replaces the arm swing with flippers held forward and out, and sways the body by up to 0.12
    // in step with the legs.
    if (st.build == Build::Penguin) {
        p.roll = 0.12 * sw;
        p.armA = 0.9 + 0.3 * sw;
        p.armB = 0.9 - 0.3 * sw;
        p.spread = 0.6;
    }
    return p;
}

Pose StandPose(const Style& st, int i) {
    Pose p;
    // Two frames make the idle loop: frame 1 rises by 1.5 px and holds the arms slightly wider.
    p.bob = i == 1 ? 1.5 : 0.0;
    p.legA = 0.03;
    p.legB = -0.03;
    p.spread = i == 1 ? 0.16 : 0.12;
    if (st.zombie) {
        Zombify(p, i * PI);
        p.roll = i == 1 ? 0.04 : -0.02;
    }
    if (st.build == Build::Penguin)
        p.armA = p.armB = 0.3 + 0.1 * i;
    return p;
}

Pose StumblePose(const Style& st, int i) {
    static constexpr std::array<std::array<double, 6>, 4> k{{
        // lean, tilt, armA, armB, legA, legB
        {0.45, 0.14, 2.4, -0.6, 0.65, -0.35},
        {0.6, 0.22, -0.5, 2.6, 0.8, -0.55},
        {0.4, 0.18, 1.9, 0.6, 0.35, -0.2},
        {0.2, 0.06, 0.4, -0.4, 0.4, -0.4},
    }};
    // The table has one row per frame and is indexed without a range check, so its length must
    // match STUMBLE in BakeCharacters. The same goes for the tables of the fall, trip and finish
    // poses.
    Pose p;
    p.lean = k[i][0];
    p.tilt = k[i][1];
    p.armA = k[i][2];
    p.armB = k[i][3];
    p.legA = k[i][4];
    p.legB = k[i][5];
    p.kneeB = 0.8;
    p.elbowA = p.elbowB = 0.4;
    p.spread = 0.5;
    p.mouth = 1;
    p.roll = (i % 2 == 0 ? 0.1 : -0.1) * (st.build == Build::Penguin ? 1.5 : 1.0);
    return p;
}

Pose FallPose(const Style&, int i) {
    // Dropping into a hole: arms up, tumbling, getting smaller.
    static constexpr std::array<double, 5> scale{1.0, 0.86, 0.68, 0.48, 0.28};
    Pose p;
    p.scale = scale[i];
    p.spin = i * 0.55;
    // DrawFigure scales about the feet, which would sink the middle as the figure shrinks. Raising
    // it by 70 * (1 - scale) cancels that, and 4 px a frame remain as the fall. In frame 4 that is
    // -50.4 + 16 = -34.4, so the middle ends 16 px lower than in frame 0.
    p.drop = -MIDDLE * (1 - p.scale) + i * 4.0;
    p.armA = 2.7 + 0.3 * std::sin(i * 2.0);
    p.armB = 2.7 - 0.3 * std::sin(i * 2.0);
    p.spread = 0.55;
    p.elbowA = p.elbowB = 0.2;
    p.legA = 0.5 * std::sin(i * 2.5);
    p.legB = -p.legA;
    p.kneeA = p.kneeB = 0.6;
    p.mouth = 1;
    return p;
}

Pose TripPose(const Style& st, int i) {
    // Caught on something: pitching forward flat onto the face.
    static constexpr std::array<double, 5> tilt{0.3, 0.8, 1.2, 1.42, 1.42};
    Pose p;
    p.tilt = tilt[i];
    // Tilting turns about the middle, 70 px up, so a flat figure would hang in the air. The drop
    // grows with the tilt to about 47 px at 1.42, which leaves the middle some 23 px above the
    // ground.
    p.drop = (MIDDLE - 22) * std::pow(std::sin(p.tilt), 2) * std::fabs(1.0);
    p.armA = 1.4 + 0.35 * i;
    p.armB = 1.2 + 0.35 * i;
    p.elbowA = p.elbowB = 0.1;
    p.spread = 0.3;
    p.legA = -0.3 - 0.08 * i;
    p.legB = 0.2 - 0.1 * i;
    p.kneeA = 0.5;
    p.mouth = i == 4 ? 2 : 1;
    p.happyEyes = false;
    // Replaces the drop as well as the tilt: the tilt ends at 0.43 and the drop at 12 px, since a
    // body this low has less far to go.
    if (st.build == Build::Corgi) {
        // Long and low: it skids onto its chin rather than pitching over.
        p.tilt *= 0.3;
        p.drop = 3.0 * i;
    }
    return p;
}

Pose FinishPose(const Style& st, int i) {
    static constexpr std::array<double, 4> jump{0, 10, 18, 8};
    Pose p;
    p.bob = jump[i];
    p.armA = 2.55 + 0.3 * std::sin(i * PI / 2);
    p.armB = 2.55 - 0.3 * std::sin(i * PI / 2);
    p.elbowA = p.elbowB = 0.1;
    p.spread = 0.55;
    p.legA = i == 2 ? 0.3 : 0.05;
    p.legB = i == 2 ? -0.1 : -0.05;
    p.kneeA = p.kneeB = i == 2 ? 0.6 : 0.1;
    p.mouth = 1;
    p.happyEyes = true;
    // Lets DrawEye get to the zombie eyes, and the small nod keeps the head hanging during the
    // cheer.
    if (st.zombie) {
        p.happyEyes = false;
        p.nod = 4;
    }
    return p;
}

Pose SwimPose(const Style& st, int i, int n) {
    // The arms work in turn: over the four frames one goes 1.6, 2.8, 1.6, 0.4 while the other
    // mirrors it.
    double ph = 2 * PI * i / n;
    Pose p;
    p.bob = 3 * std::sin(ph);
    p.armA = 1.6 + 1.2 * std::sin(ph);
    p.armB = 1.6 - 1.2 * std::sin(ph);
    p.elbowA = p.elbowB = 0.3;
    p.spread = 0.7;
    p.mouth = i % 2 == 0 ? 1 : 0;
    if (st.zombie)
        p.nod = 4;
    return p;
}

// In the water only the top half shows, with ripples round the waist.
void DrawSwimming(cairo_t* cr, double w, double h, View v, const Style& st, const Pose& pose,
                  int frame) {
    double waterY = h - GROUND - 28;
    Pose p = pose;
    // Replaces any drop of the pose with a depth for the body shape. With the feet at 162 + 34 =
    // 196, a person's hips are at 152, under the water line at 134, and the shoulders at 114,
    // above it.
    p.drop = st.build == Build::Corgi ? 14 : st.build == Build::Penguin ? 26 : 34;
    cairo_save(cr);
    // Cuts the figure off 2 px below the water line. The ripples are drawn after the restore, as
    // the clip would cut away their lower half.
    cairo_rectangle(cr, 0, 0, w, waterY + 2);
    cairo_clip(cr);
    DrawFigure(cr, w, h, v, st, p);
    cairo_restore(cr);
    // The ripple's half width pulses between 42 and 50 px. With the outer ring 14 px wider still,
    // it stays within the 80 px to the sprite's edge.
    double spread = 46 + 4 * std::sin(frame * PI / 2);
    Ellipse(cr, w / 2, waterY + 2, spread, 9);
    paint::Set(cr, paint::WATER, 0.55);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Ellipse(cr, w / 2, waterY + 2, spread, 9);
    paint::Stroke(cr, paint::WHITE, 3.0, 0.9);
    Ellipse(cr, w / 2, waterY + 4, spread + 14, 13);
    paint::Stroke(cr, paint::WHITE, 2.0, 0.45);
}

// ---------------------------------------------------------------------------------------------

Style SkinStyle(CharacterType type) {
    // Starts as the human, so a type without a case of its own would come out looking like one.
    Style s;
    switch (type) {
        case CharacterType::human:
            break;
        case CharacterType::penguin:
            s.build = Build::Penguin;
            break;
        case CharacterType::stickMan:
            s.build = Build::Stick;
            s.hasHair = false;
            break;
        case CharacterType::zombie:
            s.skin = Hex(0x8DC26A);  // a green no player skin wears: a zombie at a glance
            s.hair = Hex(0x3F4A33);
            s.hasHair = false;
            s.shirt = s.sleeve = Hex(0x8A7A99);
            s.pants = Hex(0x4C5568);
            s.shoe = Hex(0x4A3F35);
            s.zombie = true;
            break;
        case CharacterType::businessMan:
            s.hair = Hex(0x26232B);
            s.shirt = s.sleeve = Hex(0x36415A);
            s.pants = Hex(0x2D364B);
            s.shoe = Hex(0x1E1A1C);
            s.longSleeves = true;
            s.suit = true;
            break;
        case CharacterType::pants:
            s.hair = Hex(0xE0A13A);
            s.shirt = s.sleeve = Hex(0xFFF1C9);
            s.pants = Hex(0xE0443A);
            s.shoe = Hex(0x3A3236);
            s.striped = true;
            s.legW = 24;
            break;
        case CharacterType::skeleton:
            s.build = Build::Skeleton;
            s.hasHair = false;
            s.skin = paint::CREAM;
            // A skeleton's torso, limbs and shoes are all filled from pants, with the cream bones
            // drawn on top.
            s.pants = Hex(0x2A2733);
            break;
        case CharacterType::corgi:
            s.build = Build::Corgi;
            break;
        case CharacterType::boxman:
            s.build = Build::Box;
            s.shirt = Hex(0xC9A063);
            // The box body takes the shirt colour, while sleeves and legs share a darker brown.
            // The head's cardboard colour is set in DrawHead.
            s.sleeve = s.pants = Hex(0x8C6A44);
            s.skin = Hex(0xF6C9A0);
            s.longSleeves = true;
            break;
        case CharacterType::testGreen:
            s.shirt = s.sleeve = s.pants = Hex(0x3CB44B);
            break;
        case CharacterType::testRed:
            s.shirt = s.sleeve = s.pants = Hex(0xE23B3B);
            break;
    }
    return s;
}

constexpr std::array<int, 5> HEADINGS{0, 45, 90, 135, 180};

void AddFrames(ArtBook& book, const std::string& sheet, const std::string& library, ClipSpec clip,
               int count, const std::function<DrawFn(int)>& frame) {
    for (int i = 0; i < count; ++i) {
        std::string name = clip.name + "_" + std::to_string(i);
        // The pivot's height is 14 / 176, about 0.08 from the bottom edge, so it lies at the feet
        // and frames of different poses stay on the same ground point.
        book.AddSprite(sheet, {name, SPRITE_W, SPRITE_H, 0.5, GROUND / SPRITE_H, frame(i)});
        // Frame names are added to whatever the clip already holds, so callers pass an empty list.
        // The clip is moved into the book last because its name is needed in the loop.
        clip.frames.push_back(name);
    }
    book.AddClip(library, std::move(clip));
}

}  // namespace

// Each skin: sheet "Image/Characters/<skin>" and library "Animation/Characters/<skin>" with
// Run, Stand, Stumble, Fall and Trip for the headings _0, _45, _90, _135 and _180, then Finish
// and InRiver. Sprites are named <clip>_<frame>, e.g. "Run_90_3". Running raises "Stumble" on
// its two push-off frames, a stumble raises "Run" on its last frame to get going again.
void BakeCharacters(ArtBook& book) {
    // The pose tables have these lengths too, and the event frames of Run and Stumble must stay
    // below their counts.
    constexpr int RUN = 6, STAND = 2, STUMBLE = 4, FALL = 5, TRIP = 5, FINISH = 4, SWIM = 4;
    for (const auto& [type, skinName] : EnumNames<CharacterType>::entries) {
        const std::string skin(skinName);
        const std::string sheet = "Image/Characters/" + skin;
        const std::string library = "Animation/Characters/" + skin;
        const Style st = SkinStyle(type);
        book.SetLibraryAtlas(library, sheet + ".json");
        for (int heading : HEADINGS) {
            const View v = MakeView(heading);
            const std::string suffix = "_" + std::to_string(heading);
            // The pose is worked out at once, while AddFrames runs, so the pose functions may hold
            // references to loop variables. The drawing itself runs later, in ArtBook::Write, so
            // it keeps its own copies of view, style and pose.
            auto posed = [&](auto poseOf) {
                return [=](int i) -> DrawFn {
                    Pose p = poseOf(i);
                    return [=](cairo_t* cr, double w, double h) { DrawFigure(cr, w, h, v, st, p); };
                };
            };
            // Six frames take 0.5 s at 12 frames a second, and 0.75 s at the zombie's 8.
            const float runRate = st.zombie ? 8.0f : 12.0f;
            AddFrames(book, sheet, library,
                      {"Run" + suffix, {}, runRate, true, {{1, "Stumble"}, {4, "Stumble"}}}, RUN,
                      posed([&](int i) { return RunPose(st, i, RUN); }));
            AddFrames(book, sheet, library, {"Stand" + suffix, {}, 3.0f, true, {}}, STAND,
                      posed([&](int i) { return StandPose(st, i); }));
            AddFrames(book, sheet, library,
                      {"Stumble" + suffix, {}, 10.0f, false, {{STUMBLE - 1, "Run"}}}, STUMBLE,
                      posed([&](int i) { return StumblePose(st, i); }));
            AddFrames(book, sheet, library, {"Fall" + suffix, {}, 10.0f, false, {}}, FALL,
                      posed([&](int i) { return FallPose(st, i); }));
            AddFrames(book, sheet, library, {"Trip" + suffix, {}, 12.0f, false, {}}, TRIP,
                      posed([&](int i) { return TripPose(st, i); }));
        }
        const View front = MakeView(180);
        AddFrames(
            book, sheet, library, {"Finish", {}, 8.0f, true, {}}, FINISH, [&](int i) -> DrawFn {
                Pose p = FinishPose(st, i);
                return [=](cairo_t* cr, double w, double h) { DrawFigure(cr, w, h, front, st, p); };
            });
        const View swimView = MakeView(135);
        AddFrames(book, sheet, library, {"InRiver", {}, 6.0f, true, {}}, SWIM,
                  [&](int i) -> DrawFn {
                      // The frame number is captured along with the pose because the ripples pulse
                      // with it.
                      Pose p = SwimPose(st, i, SWIM);
                      return [=](cairo_t* cr, double w, double h) {
                          DrawSwimming(cr, w, h, swimView, st, p, i);
                      };
                  });
    }
}

// ---------------------------------------------------------------------------------------------
// Emoji over a runner that reached the goal, sheet "Image/Emoji/Emoji", 64 x 64 each:
//   Emoji_00  a heart
//   Emoji_01  a happy face with star eyes
//   Emoji_02  a laughing face, eyes shut, mouth wide open
//   Emoji_03  a relieved face with a drop of sweat
//   Emoji_04  a wow face: round eyes and an O mouth

namespace {

const Rgb EMOJI_FACE = Hex(0xFFD23F);

// Every face emoji starts with this, then adds its features on top. The second circle is the shape
// for the shine, and dropping the path at the end lets the caller start its first feature afresh.
void EmojiFace(cairo_t* cr, double w, double h) {
    Circle(cr, w / 2, h / 2, w * 0.42);
    FillOutlined(cr, EMOJI_FACE);
    Circle(cr, w / 2, h / 2, w * 0.42);
    paint::Shine(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.84, 0.3);
    cairo_new_path(cr);
}

void Smile(cairo_t* cr, double x, double y, double hw, double depth) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x - hw, y);
    // A curve like this reaches three quarters of the way to its control points, so a depth of 9
    // px gives a smile about 6.7 px deep.
    cairo_curve_to(cr, x - hw * 0.5, y + depth, x + hw * 0.5, y + depth, x + hw, y);
    paint::Stroke(cr, INK, 3.0);
}

void Heart(cairo_t* cr, double w, double h) {
    double cx = w / 2, top = h * 0.3;
    // Runs from the bottom tip up the left lobe to the notch, then down the right lobe with the
    // same numbers mirrored about the middle.
    cairo_move_to(cr, cx, h * 0.86);
    cairo_curve_to(cr, w * 0.1, h * 0.6, w * 0.0, top - h * 0.05, w * 0.28, h * 0.16);
    cairo_curve_to(cr, w * 0.4, h * 0.1, cx, h * 0.2, cx, top);
    cairo_curve_to(cr, cx, h * 0.2, w * 0.6, h * 0.1, w * 0.72, h * 0.16);
    cairo_curve_to(cr, w * 1.0, top - h * 0.05, w * 0.9, h * 0.6, cx, h * 0.86);
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0xF2455C));
    Ellipse(cr, w * 0.3, h * 0.3, w * 0.08, h * 0.05);
    paint::Fill(cr, paint::WHITE, 0.7);
}

void StarEyes(cairo_t* cr, double w, double h) {
    EmojiFace(cr, w, h);
    for (double x : {0.35, 0.65}) {
        paint::Star(cr, w * x, h * 0.42, w * 0.12, w * 0.055);
        FillOutlined(cr, Hex(0xF2455C));
    }
    Smile(cr, w / 2, h * 0.62, w * 0.16, h * 0.14);
}

void Laugh(cairo_t* cr, double w, double h) {
    EmojiFace(cr, w, h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x : {0.36, 0.64}) {
        cairo_move_to(cr, w * x - 6, h * 0.42);
        // The peak leans 4 px towards the nose on either side, so the shut eyes look squeezed
        // together.
        cairo_line_to(cr, w * x + (x < 0.5 ? 4 : -4), h * 0.37);
        cairo_line_to(cr, w * x + 6, h * 0.42);
        paint::Stroke(cr, INK, 3.0);
    }
    cairo_move_to(cr, w * 0.3, h * 0.55);
    cairo_line_to(cr, w * 0.7, h * 0.55);
    cairo_curve_to(cr, w * 0.68, h * 0.8, w * 0.32, h * 0.8, w * 0.3, h * 0.55);
    cairo_close_path(cr);
    FillOutlined(cr, paint::CORAL_DARK);
    Ellipse(cr, w / 2, h * 0.69, w * 0.09, h * 0.04);
    paint::Fill(cr, paint::CORAL);
}

void Sweat(cairo_t* cr, double w, double h) {
    EmojiFace(cr, w, h);
    for (double x : {0.37, 0.63}) {
        Ellipse(cr, w * x, h * 0.44, 3, 4.5);
        paint::Fill(cr, INK);
    }
    Smile(cr, w / 2, h * 0.62, w * 0.13, h * 0.08);
    // The drop comes last because it overlaps the rim of the face and has to lie over its outline.
    cairo_move_to(cr, w * 0.8, h * 0.12);
    cairo_curve_to(cr, w * 0.86, h * 0.24, w * 0.9, h * 0.3, w * 0.8, h * 0.34);
    cairo_curve_to(cr, w * 0.7, h * 0.3, w * 0.74, h * 0.24, w * 0.8, h * 0.12);
    cairo_close_path(cr);
    FillOutlined(cr, paint::SKY);
}

void Wow(cairo_t* cr, double w, double h) {
    EmojiFace(cr, w, h);
    for (double x : {0.36, 0.64}) {
        Circle(cr, w * x, h * 0.42, 6);
        paint::FillOutline(cr, paint::WHITE, 2.0);
        Circle(cr, w * x, h * 0.43, 2.8);
        paint::Fill(cr, INK);
    }
    Ellipse(cr, w / 2, h * 0.67, w * 0.08, h * 0.1);
    FillOutlined(cr, paint::CORAL_DARK);
}

}  // namespace

void BakeEmoji(ArtBook& book) {
    // The position in this list becomes the number in the sprite name, so reordering it changes
    // which picture a name shows. The fixed "0" in the name gives two digits for up to ten icons.
    const std::array<DrawFn, 5> icons{Heart, StarEyes, Laugh, Sweat, Wow};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        std::string name = "Emoji_0" + std::to_string(i);
        // The icons mix shares of the size with fixed pixel lengths, such as the 6 px eyes in Wow,
        // so another size than 64 would change their proportions.
        book.AddSprite("Image/Emoji/Emoji", {name, 64, 64, 0.5, 0.5, icons[i]});
    }
}

}  // namespace artgen
