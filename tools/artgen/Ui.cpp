// The interface: panels, buttons, tabs, gauges and icons.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/artgen/ArtBook.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

using namespace paint;

// Draws the interface art with cairo and registers it in one sheet of the book. BakeUi pairs a
// sprite name and pixel size with a callback; the callback receives the box as w and h and paints
// its shapes back to front, so later shapes cover earlier ones. Art that screens stretch goes in
// through AddSliced with a border, the rest through Add. Most icon coordinates are fractions of
// the box, while line widths and many corner radii are plain pixels and do not follow its size.
const std::string SHEET = "Image/UI/UI";
constexpr int ICON = 128;

void Add(ArtBook& book, const std::string& name, int w, int h, DrawFn draw) {
    book.AddSprite(SHEET, {name, w, h, 0.5, 0.5, std::move(draw)});
}

// A sprite meant to be drawn stretched, with the border that keeps its size.
void AddSliced(ArtBook& book, const std::string& name, int w, int h, SliceBorder border,
               DrawFn draw) {
    // The values fill SpriteSpec by position, so the border has to stay last, after the draw
    // function.
    book.AddSprite(SHEET, {name, w, h, 0.5, 0.5, std::move(draw), border});
}

// Borders of the sliced art (left, bottom, right, top): each holds the whole of the rounded
// corners and whatever must not stretch, so only straight runs of outline and flat fill do.
// Panels: the outer corner (radius 40 at 3 px, a 6 px outline) and the inner line's (radius 30
// at 14 px) both end by 45 px.
constexpr SliceBorder PANEL_BORDER{48, 48, 48, 48};
// Buttons, raised and pressed alike so the two swap without a jump: the corners end 43 px in;
// the shine's round ends reach 63 px in from the sides; the pressed face sinks 8 px, which puts
// its top corner and shine down to 58 px, while the raised face's bottom corner starts 53 px
// above the bottom.
constexpr SliceBorder BUTTON_BORDER{64, 56, 64, 60};
// Tabs: the top corners (radius 28 at 3 px) end 33 px in; the bottom keeps its outline.
constexpr SliceBorder TAB_BORDER{36, 8, 36, 36};

// A raised rounded button: a darker lip below, which the pressed variant sinks into.
void DrawButton(cairo_t* cr, double w, double h, Rgb face, Rgb lip, bool pressed, double radius) {
    // The top edge is the only thing that moves between states. At h = 140 the lip spans 12 to
    // 137; the raised face spans 2 to 127 and leaves 10 px of lip showing, the pressed face spans
    // 10 to 135 and leaves 2 px. BUTTON_BORDER depends on these numbers.
    double lipH = 12;
    double top = pressed ? lipH - 2 : 2;
    RoundedRect(cr, 3, lipH, w - 6, h - lipH - 3, radius);
    FillOutline(cr, lip);
    RoundedRect(cr, 3, top, w - 6, h - lipH - 3, radius);
    FillOutline(cr, pressed ? Mix(face, INK, 0.12) : face);
    // The face is traced a second time to give Shine a path to work on; the new path afterwards
    // drops whatever is left, so the next shape starts empty.
    RoundedRect(cr, 3, top, w - 6, h - lipH - 3, radius);
    Shine(cr, 3, top, w - 6, h - lipH - 3, pressed ? 0.15 : 0.3);
    cairo_new_path(cr);
}

void DrawPanel(cairo_t* cr, double w, double h, Rgb face) {
    RoundedRect(cr, 3, 3, w - 6, h - 6, 40);
    FillOutline(cr, face, OUTLINE * 2);
    // The inner line is tinted from the face colour, so the light and the dark panel share this
    // code.
    RoundedRect(cr, 14, 14, w - 28, h - 28, 30);
    Stroke(cr, Mix(face, INK, 0.15), 3.0);
}

// Cairo's y axis points down and arc angles grow clockwise on screen. The left arc, centred on
// (31, 30) with radius 28, therefore runs from (3, 30) up to (31, 2), and the right one mirrors
// it. The bottom corners stay square.
void DrawTab(cairo_t* cr, double w, double h, bool on) {
    cairo_move_to(cr, 3, h - 2);
    cairo_line_to(cr, 3, 30);
    cairo_arc(cr, 31, 30, 28, PI, 3 * PI / 2);
    cairo_line_to(cr, w - 31, 2);
    cairo_arc(cr, w - 31, 30, 28, 3 * PI / 2, 2 * PI);
    cairo_line_to(cr, w - 3, h - 2);
    cairo_close_path(cr);
    FillOutline(cr, on ? CREAM : Mix(WOOD, CREAM, 0.35));
    if (on) {
        // At 240 px wide the bar covers x 72 to 168 and y 14 to 22: between the side borders, so
        // it widens with the tab, and inside the top border, so its height holds.
        RoundedRect(cr, w * 0.3, 14, w * 0.4, 8, 4);
        Fill(cr, CORAL);
    }
}

// Icons are drawn in a 128 x 128 box, centred.
void Coin(cairo_t* cr, double w, double h) {
    Circle(cr, w / 2, h / 2, w * 0.42);
    FillOutline(cr, SUN_DARK, OUTLINE * 1.3);
    // Lifting the inner disc 3 px makes the rim look thick below: at 128 px it is about 4.7 px at
    // the top and 10.7 px at the bottom.
    Circle(cr, w / 2, h / 2 - 3, w * 0.36);
    Fill(cr, SUN);
    Star(cr, w / 2, h / 2 - 3, w * 0.2, w * 0.09);
    FillOutline(cr, Mix(SUN, WHITE, 0.5), 2.5);
}

// Both variants use the same star and line width, so one can replace the other without a shift.
void StarIcon(cairo_t* cr, double w, double h, bool filled) {
    Star(cr, w / 2, h * 0.54, w * 0.46, w * 0.21);
    if (filled) {
        FillOutline(cr, SUN, OUTLINE * 1.5);
        Star(cr, w / 2, h * 0.54, w * 0.46, w * 0.21);
        Shine(cr, 0, h * 0.1, w, h * 0.8, 0.35);
        cairo_new_path(cr);
    } else {
        FillOutline(cr, Mix(GREY, INK, 0.35), OUTLINE * 1.5);
    }
}

// Drawn lying along the x axis around the box centre, then turned 45 degrees so the tip points up
// and to the right. The restore at the end matters to callers such as PenShop, which would
// otherwise keep the rotated axes.
void Pencil(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -PI / 4);
    RoundedRect(cr, -w * 0.3, -h * 0.1, w * 0.46, h * 0.2, 6);
    FillOutline(cr, SUN);
    RoundedRect(cr, -w * 0.42, -h * 0.1, w * 0.14, h * 0.2, 6);
    FillOutline(cr, CORAL);
    cairo_move_to(cr, w * 0.16, -h * 0.1);
    cairo_line_to(cr, w * 0.42, 0);
    cairo_line_to(cr, w * 0.16, h * 0.1);
    cairo_close_path(cr);
    FillOutline(cr, SAND);
    // The lead has to stay inside the wooden cone: at 0.34 w the cone is about 0.031 h to each
    // side of the axis, and the lead takes 0.03 h.
    cairo_move_to(cr, w * 0.34, -h * 0.03);
    cairo_line_to(cr, w * 0.42, 0);
    cairo_line_to(cr, w * 0.34, h * 0.03);
    cairo_close_path(cr);
    Fill(cr, INK);
    cairo_restore(cr);
}

void Eraser(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -PI / 5);
    RoundedRect(cr, -w * 0.36, -h * 0.17, w * 0.72, h * 0.34, 12);
    FillOutline(cr, Mix(CORAL, WHITE, 0.45));
    // Painted over the left part of the full block, so only the right part keeps the first colour.
    RoundedRect(cr, -w * 0.36, -h * 0.17, w * 0.3, h * 0.34, 12);
    FillOutline(cr, SKY);
    cairo_restore(cr);
}

void Lock(cairo_t* cr, double w, double h) {
    // PI to 2 PI is the upper half of the circle. Stroking 22 px and then 14 px along the same arc
    // leaves a 4 px dark edge on each side. The body comes later and starts at the height where
    // the arc ends, hiding the joint.
    cairo_arc(cr, w / 2, h * 0.42, w * 0.2, PI, 2 * PI);
    Stroke(cr, INK, 22);
    cairo_arc(cr, w / 2, h * 0.42, w * 0.2, PI, 2 * PI);
    Stroke(cr, GREY, 14);
    RoundedRect(cr, w * 0.2, h * 0.42, w * 0.6, h * 0.46, 14);
    FillOutline(cr, SUN_DARK);
    Circle(cr, w / 2, h * 0.6, 9);
    Fill(cr, INK);
    RoundedRect(cr, w / 2 - 4, h * 0.6, 8, 20, 3);
    Fill(cr, INK);
}

void Play(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.3, h * 0.2);
    cairo_line_to(cr, w * 0.8, h * 0.5);
    cairo_line_to(cr, w * 0.3, h * 0.8);
    cairo_close_path(cr);
    // The path is preserved through both strokes for the final fill. Strokes are centred on the
    // edge, so 16 px of ink under 8 px of white leaves 4 px of ink outside; the white stroke and
    // fill cover the ink inside.
    cairo_set_line_width(cr, 16);
    Set(cr, INK);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 8);
    Set(cr, WHITE);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void Home(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.12, h * 0.5);
    cairo_line_to(cr, w * 0.5, h * 0.14);
    cairo_line_to(cr, w * 0.88, h * 0.5);
    cairo_close_path(cr);
    FillOutline(cr, CORAL);
    // The walls start 0.04 h above the roof's base and cover its lower outline there, leaving
    // eaves of 0.1 w on each side.
    RoundedRect(cr, w * 0.22, h * 0.46, w * 0.56, h * 0.4, 6);
    FillOutline(cr, CREAM);
    RoundedRect(cr, w * 0.42, h * 0.6, w * 0.16, h * 0.26, 4);
    FillOutline(cr, WOOD);
}

void Retry(cairo_t* cr, double w, double h) {
    // The arc sweeps 324 degrees clockwise from the upper right round to the top, leaving a 36
    // degree gap. The arrowhead sits at the arc's end and points right, into that gap.
    cairo_arc(cr, w / 2, h / 2, w * 0.3, -PI * 0.3, PI * 1.5);
    Stroke(cr, INK, 26);
    cairo_arc(cr, w / 2, h / 2, w * 0.3, -PI * 0.3, PI * 1.5);
    Stroke(cr, WHITE, 16);
    double ax = w / 2;
    double ay = h / 2 - w * 0.3;
    cairo_move_to(cr, ax + 4, ay - 24);
    cairo_line_to(cr, ax + 30, ay);
    cairo_line_to(cr, ax + 4, ay + 24);
    cairo_close_path(cr);
    FillOutline(cr, WHITE);
}

void Video(cairo_t* cr, double w, double h) {
    RoundedRect(cr, w * 0.1, h * 0.26, w * 0.56, h * 0.48, 12);
    FillOutline(cr, CORAL);
    cairo_move_to(cr, w * 0.66, h * 0.44);
    cairo_line_to(cr, w * 0.9, h * 0.3);
    cairo_line_to(cr, w * 0.9, h * 0.7);
    cairo_line_to(cr, w * 0.66, h * 0.56);
    cairo_close_path(cr);
    FillOutline(cr, CORAL);
    cairo_move_to(cr, w * 0.3, h * 0.38);
    cairo_line_to(cr, w * 0.46, h * 0.5);
    cairo_line_to(cr, w * 0.3, h * 0.62);
    cairo_close_path(cr);
    Fill(cr, WHITE);
}

void Settings(cairo_t* cr, double w, double h) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 32; ++i) {
        double a = i * 2 * PI / 32;
        // Points go in pairs, two on the outer radius and two on the inner: i = 0, 1 outer, 2, 3
        // inner, 4, 5 outer. Thirty-two points give eight teeth, and the point count must remain a
        // multiple of four for the last valley to meet the first tooth.
        double r = (i / 2) % 2 == 0 ? w * 0.42 : w * 0.32;
        double x = w / 2 + r * std::cos(a);
        double y = h / 2 + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    FillOutline(cr, GREY);
    Circle(cr, w / 2, h / 2, w * 0.13);
    FillOutline(cr, CREAM);
}

// Each x has its mirror at w - x, so points must be moved in pairs to keep the shirt symmetrical.
void SkinShop(cairo_t* cr, double w, double h) {
    // A shirt on a hanger.
    cairo_move_to(cr, w * 0.35, h * 0.22);
    cairo_line_to(cr, w * 0.1, h * 0.38);
    cairo_line_to(cr, w * 0.2, h * 0.52);
    cairo_line_to(cr, w * 0.28, h * 0.47);
    cairo_line_to(cr, w * 0.28, h * 0.86);
    cairo_line_to(cr, w * 0.72, h * 0.86);
    cairo_line_to(cr, w * 0.72, h * 0.47);
    cairo_line_to(cr, w * 0.8, h * 0.52);
    cairo_line_to(cr, w * 0.9, h * 0.38);
    cairo_line_to(cr, w * 0.65, h * 0.22);
    // The neckline: with both control points 0.1 h below the collar, the curve dips three quarters
    // of that, to 0.295 h.
    cairo_curve_to(cr, w * 0.6, h * 0.32, w * 0.4, h * 0.32, w * 0.35, h * 0.22);
    cairo_close_path(cr);
    FillOutline(cr, SKY);
    Star(cr, w / 2, h * 0.6, w * 0.12, w * 0.05);
    Fill(cr, WHITE);
}

void PenShop(cairo_t* cr, double w, double h) {
    RoundedRect(cr, w * 0.22, h * 0.5, w * 0.56, h * 0.38, 12);
    FillOutline(cr, CORAL);
    // The smaller box shares the same origin, so the pencil's centre moves to 0.45 w, 0.45 h, up
    // and left over the tray.
    Pencil(cr, w * 0.9, h * 0.9);
}

void StageList(cairo_t* cr, double w, double h) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // Cells of 0.34 at a step of 0.38 leave gaps of 0.04 and equal margins of 0.14 on both
            // sides.
            RoundedRect(cr, w * (0.14 + 0.38 * c), h * (0.14 + 0.38 * r), w * 0.34, h * 0.34, 10);
            FillOutline(cr, r == c ? SUN : CREAM);
        }
}

void Close(cairo_t* cr, double w, double h) {
    // Both bars are stroked in ink before either is stroked in white; finishing one bar at a time
    // would draw the second bar's dark edge across the first.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, w * 0.26, h * 0.26);
        cairo_line_to(cr, w * 0.74, h * 0.74);
        cairo_move_to(cr, w * 0.74, h * 0.26);
        cairo_line_to(cr, w * 0.26, h * 0.74);
        Stroke(cr, pass == 0 ? INK : WHITE, pass == 0 ? 30 : 20);
    }
}

void Arrow(cairo_t* cr, double w, double h, bool right) {
    cairo_save(cr);
    if (!right) {
        // Together these map x to w - x, turning the right arrow into the left one.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, w * 0.14, h * 0.4);
    cairo_line_to(cr, w * 0.5, h * 0.4);
    cairo_line_to(cr, w * 0.5, h * 0.2);
    cairo_line_to(cr, w * 0.88, h * 0.5);
    cairo_line_to(cr, w * 0.5, h * 0.8);
    cairo_line_to(cr, w * 0.5, h * 0.6);
    cairo_line_to(cr, w * 0.14, h * 0.6);
    cairo_close_path(cr);
    // Cairo transforms points as they are added and does not save the path with the state, so the
    // mirrored shape survives the restore and is outlined under the normal axes.
    cairo_restore(cr);
    FillOutline(cr, WHITE);
}

}  // namespace

void BakeUi(ArtBook& book) {
    AddSliced(book, "Panel", 192, 192, PANEL_BORDER,
              [](cairo_t* cr, double w, double h) { DrawPanel(cr, w, h, CREAM); });
    AddSliced(book, "Panel_Dark", 192, 192, PANEL_BORDER,
              [](cairo_t* cr, double w, double h) { DrawPanel(cr, w, h, Mix(WOOD, INK, 0.3)); });
    Add(book, "Dim", 16, 16, [](cairo_t* cr, double, double) {
        // One flat translucent colour without edges, so it can be stretched to any size without a
        // border.
        cairo_set_source_rgba(cr, 0.05, 0.03, 0.04, 0.6);
        cairo_paint(cr);
    });
    for (bool pressed : {false, true}) {
        std::string suffix = pressed ? "_Pressed" : "";
        // The flag is captured by value because the book keeps the callback after this loop pass
        // has ended.
        AddSliced(book, "Button_Primary" + suffix, 360, 140, BUTTON_BORDER,
                  [pressed](cairo_t* cr, double w, double h) {
                      DrawButton(cr, w, h, CORAL, CORAL_DARK, pressed, 40);
                  });
        AddSliced(book, "Button_Secondary" + suffix, 360, 140, BUTTON_BORDER,
                  [pressed](cairo_t* cr, double w, double h) {
                      DrawButton(cr, w, h, SKY, WATER_DARK, pressed, 40);
                  });
        Add(book, "Button_Round" + suffix, 150, 150, [pressed](cairo_t* cr, double w, double h) {
            DrawButton(cr, w, h, SUN, SUN_DARK, pressed, 75);
        });
    }
    AddSliced(book, "Tab_On", 240, 100, TAB_BORDER,
              [](cairo_t* cr, double w, double h) { DrawTab(cr, w, h, true); });
    AddSliced(book, "Tab_Off", 240, 100, TAB_BORDER,
              [](cairo_t* cr, double w, double h) { DrawTab(cr, w, h, false); });
    // Gauges stretch in length only: each round end is half the height.
    AddSliced(book, "Gauge_Frame", 480, 64, {32, 0, 32, 0}, [](cairo_t* cr, double w, double h) {
        // The radius is (64 - 6) / 2 = 29, so with the 3 px inset the round ends stop at 32 px,
        // exactly the side border.
        RoundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        FillOutline(cr, Mix(WOOD_DARK, INK, 0.4), OUTLINE * 1.3);
    });
    // 16 px smaller than the frame both ways, which leaves 8 px all round when centred in it. Its
    // ends have radius 24, matching the border.
    AddSliced(book, "Gauge_Fill", 464, 48, {24, 0, 24, 0}, [](cairo_t* cr, double w, double h) {
        RoundedRect(cr, 0, 0, w, h, h / 2);
        Fill(cr, LEAF);
        RoundedRect(cr, 0, 0, w, h, h / 2);
        Shine(cr, 0, 0, w, h, 0.4);
        cairo_new_path(cr);
    });
    Add(book, "Alert_Dot", 48, 48, [](cairo_t* cr, double w, double h) {
        Circle(cr, w / 2, h / 2, w / 2 - 3);
        FillOutline(cr, CORAL);
        Circle(cr, w * 0.4, h * 0.38, w * 0.1);
        Fill(cr, WHITE, 0.7);
    });

    // Functions that already have the callback's parameters go in directly; those with an extra
    // flag are wrapped in a lambda that fixes it.
    const std::vector<std::pair<std::string, DrawFn>> icons = {
        {"Icon_Gold", Coin},
        {"Icon_Star", [](cairo_t* cr, double w, double h) { StarIcon(cr, w, h, true); }},
        {"Icon_Star_Empty", [](cairo_t* cr, double w, double h) { StarIcon(cr, w, h, false); }},
        {"Icon_Pencil", Pencil},
        {"Icon_Eraser", Eraser},
        {"Icon_Lock", Lock},
        {"Icon_Play", Play},
        {"Icon_Home", Home},
        {"Icon_Retry", Retry},
        {"Icon_Video", Video},
        {"Icon_Settings", Settings},
        {"Icon_SkinShop", SkinShop},
        {"Icon_PenShop", PenShop},
        {"Icon_StageList", StageList},
        {"Icon_Close", Close},
        {"Icon_Arrow_Left", [](cairo_t* cr, double w, double h) { Arrow(cr, w, h, false); }},
        {"Icon_Arrow_Right", [](cairo_t* cr, double w, double h) { Arrow(cr, w, h, true); }},
    };
    for (const auto& [name, draw] : icons)
        Add(book, name, ICON, ICON, draw);
}

}  // namespace artgen
