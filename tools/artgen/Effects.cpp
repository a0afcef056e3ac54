// Effects: the splat a runner leaves on thorns and presses, the sparkle of a skill, and the
// feedback of play: confetti, a ring for pops and flashes, and the mark of a lost runner.
#include <cmath>
#include <string>

#include "tools/artgen/ArtBook.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

using namespace paint;

// Paints the frames of two short animations and two single sprites with cairo. BakeEffects gives
// the book one drawing callback for each frame, and each callback hands its own time or phase to a
// shared drawing routine. The frame names are gathered in a clip, which goes to the book once its
// sprites have been added. Scatter and wobble come from Hash, so repeated bakes give the same
// shapes.
const std::string SHEET = "Image/Effects/Effects";
const std::string LIBRARY = "Animation/Effects/Effects";
// Must stay at 2 or more, because BakeEffects divides by this count minus one.
constexpr int BLOOD_FRAMES = 6;
constexpr int SPARKLE_FRAMES = 4;

// A splat: a blob in the middle and droplets thrown out, growing then thinning with t (0..1).
void DrawSplat(cairo_t* cr, double w, double h, double t) {
    double cx = w / 2;
    double cy = h / 2;
    double size = std::fmin(w, h) / 2;
    // Opaque until t = 0.6, then fades to 0.3 at t = 1; t = 0.8 gives 0.65.
    double alpha = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4 * 0.7;
    // The sine swells the blob until t = 0.5 and is then held, while the last factor shrinks it
    // throughout. As a share of size: 0.22 at t = 0, 0.336 at 0.5, 0.252 at 1.
    double core = size * (0.22 + 0.2 * std::sin(std::fmin(t, 0.5) * PI)) * (1.0 - 0.4 * t);
    // The blob: a wobbly circle.
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 24; ++i) {
        double a = i * 2 * PI / 24;
        // The modulo gives point 24 the radius of point 0, so the outline closes without a step.
        double r = core * (0.85 + 0.25 * Hash(i % 24, 7));
        double x = cx + r * std::cos(a);
        double y = cy + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    FillOutline(cr, BERRY, OUTLINE, alpha);
    // Droplets flying out.
    for (int i = 0; i < 9; ++i) {
        double a = i * 2 * PI / 9 + Hash(i, 3) * 0.5;
        double dist = size * (0.25 + 0.62 * t * (0.7 + 0.3 * Hash(i, 5)));
        double r = size * 0.09 * (1.0 - 0.6 * t) * (0.6 + 0.6 * Hash(i, 11));
        if (r < 2.5)
            continue;
        Circle(cr, cx + dist * std::cos(a), cy + dist * std::sin(a), r);
        FillOutline(cr, BERRY, OUTLINE * 0.8, alpha);
    }
    // A glint on the blob.
    Circle(cr, cx - core * 0.35, cy - core * 0.35, core * 0.18);
    Fill(cr, WHITE, 0.5 * alpha);
}

// A four-pointed twinkle with a soft halo; phase 0..1 turns and pulses it.
void DrawSparkle(cairo_t* cr, double w, double h, double phase) {
    double cx = w / 2;
    double cy = h / 2;
    double size = std::fmin(w, h) / 2 * (0.6 + 0.35 * std::sin(phase * PI));
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size);
    cairo_pattern_add_color_stop_rgba(halo, 0, SUN.r, SUN.g, SUN.b, 0.55);
    cairo_pattern_add_color_stop_rgba(halo, 1, SUN.r, SUN.g, SUN.b, 0.0);
    // Circle only adds to the path, so the gradient set here is still the source when the fill
    // runs.
    cairo_set_source(cr, halo);
    Circle(cr, cx, cy, size);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, phase * PI / 4);
    Star(cr, 0, 0, size * 0.85, size * 0.22, 4);
    FillOutline(cr, Mix(SUN, WHITE, 0.45), OUTLINE);
    Circle(cr, 0, 0, size * 0.12);
    Fill(cr, WHITE);
    cairo_restore(cr);
}

// A strip of confetti paper with a fold across it.
void DrawConfetti(cairo_t* cr, double w, double h, Rgb colour) {
    RoundedRect(cr, 3, 3, w - 6, h - 6, 4);
    FillOutline(cr, colour, 2.0);
    cairo_move_to(cr, w * 0.5, 4);
    cairo_line_to(cr, w * 0.5, h - 4);
    Stroke(cr, WHITE, 2.0, 0.45);
}

// A white ring with a soft inner glow; emitters tint it and grow it (a pop, a flash).
void DrawRing(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::fmin(w, h) / 2 - 8;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.7, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    Circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    Circle(cr, cx, cy, r - 6);
    Stroke(cr, WHITE, 10);
}

// The mark over a runner that was lost: a red disc with a white cross, outlined.
void DrawLostMark(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::fmin(w, h) / 2 - 6;
    Circle(cr, cx, cy, r);
    FillOutline(cr, BERRY, OUTLINE * 1.5);
    const double k = r * 0.42;
    cairo_move_to(cr, cx - k, cy - k);
    cairo_line_to(cr, cx + k, cy + k);
    cairo_move_to(cr, cx + k, cy - k);
    cairo_line_to(cr, cx - k, cy + k);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Stroke(cr, WHITE, r * 0.28);
}

}  // namespace

void BakeEffects(ArtBook& book) {
    ClipSpec blood{"Blood_1", {}, 20.0f, false, {}};
    for (int f = 0; f < BLOOD_FRAMES; ++f) {
        std::string name = "Blood_1_" + std::to_string(f);
        double t = static_cast<double>(f) / (BLOOD_FRAMES - 1);
        book.AddSprite(SHEET, {name, 256, 256, 0.5, 0.5,
                               [t](cairo_t* cr, double w, double h) { DrawSplat(cr, w, h, t); }});
        blood.frames.push_back(name);
    }
    book.AddClip(LIBRARY, blood);
    // One droplet for particle emitters.
    book.AddSprite(SHEET, {"Blood_Drop", 64, 64, 0.5, 0.5, [](cairo_t* cr, double w, double h) {
                               Circle(cr, w / 2, h / 2, w / 2 - 4);
                               FillOutline(cr, BERRY);
                               Circle(cr, w * 0.38, h * 0.38, w * 0.1);
                               Fill(cr, WHITE, 0.5);
                           }});

    ClipSpec sparkle{"Particle_Skill_01", {}, 12.0f, true, {}};
    for (int f = 0; f < SPARKLE_FRAMES; ++f) {
        std::string name = "Particle_Skill_01_" + std::to_string(f);
        double phase = static_cast<double>(f) / SPARKLE_FRAMES;
        book.AddSprite(SHEET, {name, 128, 128, 0.5, 0.5, [phase](cairo_t* cr, double w, double h) {
                                   DrawSparkle(cr, w, h, phase);
                               }});
        sparkle.frames.push_back(name);
    }
    book.AddClip(LIBRARY, sparkle);
    book.AddSprite(SHEET, {"Sparkle", 64, 64, 0.5, 0.5,
                           [](cairo_t* cr, double w, double h) { DrawSparkle(cr, w, h, 0.5); }});

    const Rgb confetti[] = {CORAL, SUN, LEAF, SKY};
    for (int i = 0; i < 4; ++i)
        book.AddSprite(SHEET, {"Confetti_" + std::to_string(i), 48, 24, 0.5, 0.5,
                               [c = confetti[i]](cairo_t* cr, double w, double h) {
                                   DrawConfetti(cr, w, h, c);
                               }});
    book.AddSprite(SHEET, {"Ring", 128, 128, 0.5, 0.5, DrawRing});
    book.AddSprite(SHEET, {"Lost_Mark", 128, 128, 0.5, 0.5, DrawLostMark});
}

}  // namespace artgen
