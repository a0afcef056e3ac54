/*
 * Shows off the renderer as the `gallery` subcommand, or checks that a finished PNG holds a
 * picture. Parsing fills one shared options object and its callback stores a run function.
 * RunGallery then takes one path: check a file, draw one frame off-screen, or open a window. Both
 * drawing paths first build the same scene, whose test sprites come from an atlas painted in
 * memory, and GalleryMotion moves objects by the scene's clock, so frames must run before motion
 * shows. Success ends in Finish with one JSON object, failure in Refuse.
 */
#include "app/GalleryCommand.h"

#include "app/NumberOptions.h"
#include "app/ViewScene.h"

#include "app/ArtGallery.h"

#include "app/CommandExit.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/services/Screen.h"

namespace app {

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

// An empty string means the option was not given. When several are given, check wins over
// screenshot, and screenshot over the window.
struct GalleryOptions {
    std::string screenshot;
    std::string windowScreenshot;
    std::string check;
    std::string page = "render";
    std::string skin;
    // 0 stands for not given: the option's range starts at 1, so it cannot be typed.
    int frames = 0;
};

int Finish(const Json& j) {
    return PrintJson(j);
}
// The app:: is needed: inside this unnamed namespace the one-argument Refuse hides the
// two-argument one. Callers rely on it not returning, as they use the image or window right after
// their null test.
[[noreturn]] void Refuse(const std::string& line) {
    app::Refuse("gallery", line);
}

constexpr int CELL = 64;

// Shapes drawn into a pixel buffer, one 64-texel cell each: the gallery has no art files.
std::shared_ptr<SpriteAtlas> MakeTestAtlas() {
    // The index is the cell number, so the order here must match the inCell calls below: 0 to 3
    // are the plain shapes, 4 to 7 the runner's poses.
    const char* names[] = {"square",   "circle",   "triangle", "arrow",
                           "runner_0", "runner_1", "runner_2", "runner_3"};
    Image image(CELL * 4, CELL * 2);
    // Asks `inside` about the centre of every pixel of a cell: 1 paints fill, 2 paints edge, 0
    // leaves the pixel as it was. Cell 5, for example, is column 1 of row 1, so its pixels start
    // at (64, 64).
    auto inCell = [&](int cell, auto&& inside, Color fill, Color edge) {
        int ox = (cell % 4) * CELL;
        int oy = (cell / 4) * CELL;
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                // Normalised -1..1, y up.
                float u = (x + 0.5f) / CELL * 2.0f - 1.0f;
                // Image rows run downwards, hence the subtraction: row 0 gives v = 0.984 and row
                // 63 gives -0.984.
                float v = 1.0f - (y + 0.5f) / CELL * 2.0f;
                int d = inside(u, v);
                if (d == 1)
                    image.SetPixel(ox + x, oy + y, fill);
                else if (d == 2)
                    image.SetPixel(ox + x, oy + y, edge);
            }
    };
    const Color white = Color::White();
    const Color dark{0.15f, 0.15f, 0.2f, 1.0f};
    inCell(
        0,
        [](float u, float v) {
            // The larger of the two distances makes the outline square: (0.9, 0.1) gives 0.9 and
            // falls in the dark rim, while (0.5, 0.7) gives 0.7 and is fill.
            float m = std::max(std::fabs(u), std::fabs(v));
            return m < 0.8f ? 1 : (m < 0.95f ? 2 : 0);
        },
        white, dark);
    inCell(
        1,
        [](float u, float v) {
            float r = std::sqrt(u * u + v * v);
            return r < 0.8f ? 1 : (r < 0.95f ? 2 : 0);
        },
        white, dark);
    inCell(
        2,
        [](float u, float v) {
            // The half width shrinks by height: at the base, v = -0.85, it is (0.9 + 0.85) / 1.75
            // = 1, and at v = 0.9 it is 0, the tip.
            bool in = v > -0.85f && v < 0.9f - std::fabs(u) * 1.75f * 1.0f;
            return in ? 1 : 0;
        },
        white, dark);
    // An arrow pointing right, so mirroring shows.
    inCell(
        3,
        [](float u, float v) {
            bool shaft = u > -0.9f && u < 0.2f && std::fabs(v) < 0.22f;
            // The head starts where the shaft ends, at u = 0.2, with a half height of 0.7 * 0.9 =
            // 0.63 against the shaft's 0.22, and closes to a point at u = 0.9.
            bool head = u >= 0.2f && u < 0.9f && std::fabs(v) < (0.9f - u) * 0.9f;
            return shaft || head ? 1 : 0;
        },
        white, dark);
    // A little runner: head, body and legs swinging through four poses.
    for (int pose = 0; pose < 4; ++pose) {
        // Gives 0, 0.45, 0 and -0.45 up to rounding. Both signs are drawn as legs below, so they
        // are together in poses 0 and 2 and spread in 1 and 3.
        float swing = std::sin(pose * mathf::PI / 2.0f) * 0.45f;
        inCell(
            4 + pose,
            [swing](float u, float v) {
                float hx = u, hy = v - 0.55f;
                // Tested before the body because the two overlap: the head's circle of radius 0.3
                // reaches down to v = 0.25 and the body goes up to 0.3, so the dark head wins
                // there.
                if (hx * hx + hy * hy < 0.09f)
                    return 2;
                if (std::fabs(u) < 0.3f && v > -0.2f && v < 0.3f)
                    return 1;
                // Legs: two slanted bars below the body.
                for (float s : {swing, -swing}) {
                    float along = (-0.2f - v) / 0.7f;  // 0 at the hip, 1 at the foot
                    if (along >= 0.0f && along <= 1.0f && std::fabs(u - s * along) < 0.12f)
                        return 2;
                }
                return 0;
            },
            white, dark);
    }
    auto atlas = std::make_shared<SpriteAtlas>(Texture::FromPixels(std::move(image)), CELL);
    // Uses the same column and row arithmetic as inCell, so each name lands on the pixels painted
    // for it. A change to the grid has to be made in both.
    for (int i = 0; i < 8; ++i)
        atlas->Add(Sprite{names[i],
                          RectF{static_cast<float>((i % 4) * CELL),
                                static_cast<float>((i / 4) * CELL), CELL, CELL},
                          {0.5f, 0.5f}});
    return atlas;
}

// Bobs, turns or orbits its object so that every frame of the gallery differs.
class GalleryMotion : public Component {
  public:
    enum class Kind { Bob, Spin, Orbit, Wave };
    Kind kind = Kind::Bob;
    // The place the motion swings around, read once in Awake. The builders set an object's
    // position before adding this component; moving the object later would be undone by the next
    // Bob or Orbit update.
    Vector3 home;
    float phase = 0.0f;

    void Awake() override { home = transform().position(); }
    void Update() override {
        // The position is worked out anew from the clock instead of being added up frame by frame,
        // so no error gathers. The phase shifts objects of the same kind against each other.
        float t = static_cast<float>(scene().time.time) + phase;
        switch (kind) {
            case Kind::Bob:
                // Adding to home keeps its z, so the bobbing circles keep their depth order. One
                // bob takes 2 * pi / 3, about 2.1 seconds.
                transform().SetPosition(home + Vector3{0.0f, 0.25f * std::sin(t * 3.0f), 0.0f});
                break;
            case Kind::Spin:
                transform().SetRotation(t * 90.0f);
                break;
            case Kind::Orbit:
                transform().SetPosition(home + Vector3{0.8f * std::cos(t), 0.3f * std::sin(t), 0});
                break;
            case Kind::Wave:
                if (auto* line = GetComponent<LineRenderer>()) {
                    int n = line->positionCount();
                    for (int i = 0; i < n; ++i) {
                        // Spreads the points evenly from x = -3.8 to 3.8. The line needs two
                        // points or more, as n - 1 is the divisor. Only home's y is used; x does
                        // not follow the object.
                        float x = -3.8f + 7.6f * static_cast<float>(i) / static_cast<float>(n - 1);
                        line->SetPosition(i, {x, home.y + 0.6f * std::sin(x * 1.6f + t * 2.0f)});
                    }
                }
                break;
        }
    }
};

// `sprite` serves both as the object's name and as the key into the atlas, so it has to be one of
// the names added there.
Object* AddSprite(Scene& scene, const std::shared_ptr<SpriteAtlas>& atlas, const char* sprite,
                  Vector3 at, Color tint, int order, float size = 1.0f) {
    Object* o = scene.CreateObject(sprite);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale({size, size, 1.0f});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetAtlas(atlas);
    r->sprite = sprite;
    r->color = tint;
    r->sortingOrder = order;
    return o;
}

void BuildGallery(Scene& scene) {
    Object* camObject = scene.CreateObject("Main Camera");
    // The sprites' z runs from -5 to 5 and smaller z is nearer, so the camera at -100 stands in
    // front of them all.
    camObject->transform().SetPosition({0.0f, 0.0f, -100.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 10.0f;
    cam->backgroundColor = Color{0.11f, 0.13f, 0.18f, 1.0f};

    auto atlas = MakeTestAtlas();
    AddGalleryLabel(scene, "Lifelines renderer", {0.0f, 9.0f, 0.0f}, 0.7f);

    // Sorting order beats depth: red (order 2) over green (1) over blue (0), whatever their z.
    AddGalleryLabel(scene, "sorting order 0 / 1 / 2", {-4.2f, 7.6f, 0.0f}, 0.35f,
                    TextAlignment::Left);
    // The depths run against the orders on purpose: blue is nearest and red farthest, so drawing
    // by depth alone would stack the three the other way round.
    AddSprite(scene, atlas, "square", {-1.0f, 6.2f, -5.0f}, Color{0.3f, 0.45f, 1.0f}, 0, 1.6f);
    AddSprite(scene, atlas, "square", {0.0f, 6.0f, 0.0f}, Color{0.3f, 0.85f, 0.4f}, 1, 1.6f);
    AddSprite(scene, atlas, "square", {1.0f, 5.8f, 5.0f}, Color{1.0f, 0.3f, 0.3f}, 2, 1.6f);

    // Same order: the smaller z is drawn over, as a runner lower on the screen.
    AddGalleryLabel(scene, "depth: smaller z in front", {4.2f, 4.5f, 0.0f}, 0.35f,
                    TextAlignment::Right);
    const Color runnerTints[] = {{1.0f, 0.8f, 0.3f}, {0.6f, 0.9f, 1.0f}, {1.0f, 0.5f, 0.8f}};
    for (int i = 0; i < 3; ++i) {
        Object* r = AddSprite(scene, atlas, "circle",
                              {-0.7f + 0.7f * i, 3.4f - 0.25f * i, 1.0f - static_cast<float>(i)},
                              runnerTints[i], 0, 1.5f);
        auto* m = r->AddComponent<GalleryMotion>();
        m->phase = static_cast<float>(i);
    }

    // Mirroring, tint, turning and a sprite clip.
    AddGalleryLabel(scene, "flip, tint, turn, clip", {0.0f, 1.8f, 0.0f}, 0.35f);
    AddSprite(scene, atlas, "arrow", {-3.2f, 0.6f, 0}, Color::White(), 0, 1.2f);
    Object* flipped = AddSprite(scene, atlas, "arrow", {-1.6f, 0.6f, 0}, Color::White(), 0, 1.2f);
    flipped->GetComponent<SpriteRenderer>()->flipX = true;
    AddSprite(scene, atlas, "triangle", {0.0f, 0.6f, 0}, Color{1.0f, 0.85f, 0.2f}, 0, 1.2f);
    Object* spinner =
        AddSprite(scene, atlas, "arrow", {1.6f, 0.6f, 0}, Color{0.5f, 1.0f, 0.6f}, 0, 1.2f);
    spinner->AddComponent<GalleryMotion>()->kind = GalleryMotion::Kind::Spin;
    Object* runner =
        AddSprite(scene, atlas, "runner_0", {3.2f, 0.6f, 0}, Color{1.0f, 0.7f, 0.4f}, 0, 1.4f);
    {
        // The frames are looked up by atlas name, so they must match the runner cells. The library
        // is set before Play asks it for the clip.
        auto library = std::make_shared<ClipLibrary>();
        library->Add(SpriteClip{"Run", {"runner_0", "runner_1", "runner_2", "runner_3"}, 8.0f});
        auto* animator = runner->AddComponent<SpriteAnimator>();
        animator->SetLibrary(library);
        animator->Play("Run");
    }

    // Lines: a width curve thin-thick-thin with a three-colour gradient, a moving wave, and a
    // zigzag with a hairpin to show the round joins.
    AddGalleryLabel(scene, "lines: width curves, gradients, joins", {0.0f, -1.0f, 0.0f}, 0.35f);
    {
        Object* o = scene.CreateObject("Swoosh");
        auto* line = o->AddComponent<LineRenderer>();
        // Running to 60 inclusive gives 61 points, so the last lands at x = 3.8 and mirrors the
        // first at -3.8.
        for (int i = 0; i <= 60; ++i) {
            float x = -3.8f + 7.6f * i / 60.0f;
            line->positions.push_back({x, -2.3f + 0.5f * std::sin(x * 1.2f)});
        }
        line->widthCurve = AnimationCurve(
            {{0.0f, 0.05f, 0.0f, 0.0f}, {0.5f, 0.6f, 0.0f, 0.0f}, {1.0f, 0.05f, 0.0f, 0.0f}});
        line->colorGradient = Gradient({{Color{1.0f, 0.3f, 0.3f}, 0.0f},
                                        {Color{1.0f, 0.9f, 0.2f}, 0.5f},
                                        {Color{0.3f, 0.5f, 1.0f}, 1.0f}},
                                       {{1.0f, 0.0f}, {1.0f, 1.0f}});
    }
    {
        Object* o = scene.CreateObject("Wave");
        o->transform().SetPosition({0.0f, -3.7f, 0.0f});
        auto* line = o->AddComponent<LineRenderer>();
        // The points must exist before the first update, since the wave motion moves those it
        // finds and adds none. Their positions are filled in there.
        line->positions.resize(50);
        line->SetWidth(0.12f, 0.12f);
        // A single colour key holds one hue along the whole line, while the alpha keys go from 0.1
        // at the ends to 1 in the middle.
        line->colorGradient =
            Gradient({{Color{0.3f, 1.0f, 0.8f}, 0.0f}}, {{0.1f, 0.0f}, {1.0f, 0.5f}, {0.1f, 1.0f}});
        o->AddComponent<GalleryMotion>()->kind = GalleryMotion::Kind::Wave;
    }
    {
        Object* o = scene.CreateObject("Zigzag");
        auto* line = o->AddComponent<LineRenderer>();
        // The hairpin is the run from (0, -5.6) to (1.6, -5.6) and back to (0.4, -5.3), which
        // turns almost right round at its tip.
        line->positions = {{-3.6f, -4.6f}, {-2.4f, -5.6f}, {-1.2f, -4.6f}, {0.0f, -5.6f},
                           {1.6f, -5.6f},  {0.4f, -5.3f},  {2.4f, -4.7f},  {3.6f, -5.4f}};
        line->SetWidth(0.3f, 0.15f);
        line->colorGradient = Gradient::Between(Color{0.95f, 0.95f, 1.0f}, Color{1.0f, 0.5f, 0.2f});
    }

    // Particles: a fountain with gravity and a burst every second.
    AddGalleryLabel(scene, "particles", {0.0f, -6.4f, 0.0f}, 0.35f);
    {
        Object* o = scene.CreateObject("Fountain");
        o->transform().SetPosition({-2.0f, -9.2f, 0.0f});
        auto* p = o->AddComponent<ParticleEmitter>();
        // With a lifetime of 1.4 this settles at about 60 * 1.4 = 84 live particles. One leaving
        // straight up at speed 4 slows to a stop after a second, 2 units up, then falls for the
        // rest of its life.
        p->rateOverTime = 60.0f;
        p->lifetime = 1.4f;
        p->startSpeed = 4.0f;
        p->spreadAngle = 25.0f;
        p->gravity = {0.0f, -4.0f};
        p->startSize = 0.22f;
        p->colorOverLifetime =
            Gradient({{Color{0.4f, 0.8f, 1.0f}, 0.0f}, {Color{1.0f, 1.0f, 1.0f}, 1.0f}},
                     {{1.0f, 0.0f}, {0.0f, 1.0f}});
        p->sortingOrder = 3;
    }
    {
        Object* o = scene.CreateObject("Burst");
        o->transform().SetPosition({2.0f, -8.0f, 0.0f});
        auto* p = o->AddComponent<ParticleEmitter>();
        // No steady stream, only bursts. They come every 0.6 and a particle lives 0.9, so two
        // bursts overlap for part of the time, up to 80 particles.
        p->rateOverTime = 0.0f;
        p->burstCount = 40;
        p->burstInterval = 0.6f;
        p->lifetime = 0.9f;
        p->startSpeed = 2.0f;
        p->spreadAngle = 360.0f;
        p->startSize = 0.25f;
        p->sizeOverLifetime = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.2f);
        p->colorOverLifetime =
            Gradient({{Color{1.0f, 0.9f, 0.3f}, 0.0f}, {Color{1.0f, 0.3f, 0.2f}, 1.0f}},
                     {{1.0f, 0.0f}, {0.0f, 1.0f}});
        p->sortingOrder = 3;
        o->AddComponent<GalleryMotion>()->kind = GalleryMotion::Kind::Orbit;
    }

    // A named clip of scale and colour tracks, looping.
    {
        Object* o = AddSprite(scene, atlas, "circle", {0.0f, -8.4f, 0.0f}, Color::White(), 4, 1.0f);
        // Each curve ends on the value it starts with, so the loop has no jump. Halfway to the
        // first peak, at 0.3, the scale is 1.05 and red and green are both 0.7.
        AnimationClip pulse;
        pulse.name = "Pulse";
        pulse.length = 1.2f;
        pulse.loop = true;
        AnimationTrack scale;
        scale.SetUniformScale(
            AnimationClip::LinearCurve({{0.0f, 0.8f}, {0.6f, 1.3f}, {1.2f, 0.8f}}));
        AnimationTrack color;
        color.property = TrackProperty::Color;
        color.SetChannel(0, AnimationClip::LinearCurve({{0.0f, 1.0f}, {0.6f, 0.4f}, {1.2f, 1.0f}}));
        color.SetChannel(1, AnimationClip::LinearCurve({{0.0f, 0.4f}, {0.6f, 1.0f}, {1.2f, 0.4f}}));
        pulse.tracks = {scale, color};
        auto* player = o->AddComponent<AnimationPlayer>();
        player->AddClip(std::move(pulse));
        player->Play("Pulse");
    }
}

// Distinct colours, up to a small cap: enough to tell a picture from a blank.
int CountColors(const Image& image, int cap) {
    std::unordered_set<std::uint32_t> seen;
    for (int y = 0; y < image.height; y += 3)
        for (int x = 0; x < image.width; x += 3) {
            seen.insert(image.GetPixel(x, y));
            if (static_cast<int>(seen.size()) >= cap)
                return cap;
        }
    return static_cast<int>(seen.size());
}

int RunCheck(const std::string& file) {
    // Stands before the read so that what it logs is captured; the failure itself is told by the
    // refusal.
    log::Capture capture;
    auto image = png::Read(file);
    if (!image)
        Refuse("cannot read " + file);
    int colors = CountColors(*image, 64);
    if (colors < 2)
        Refuse(file + " is blank: one colour");
    return Finish(Json{
        {"file", file}, {"width", image->width}, {"height", image->height}, {"colors", colors}});
}

int RunGallery(const GalleryOptions& options) {
    if (!options.check.empty())
        return RunCheck(options.check);
    // The picture is of the last frame, and without a frame count there is no frame known to be
    // the last.
    if (!options.windowScreenshot.empty() && options.frames <= 0)
        Refuse("--window-screenshot needs --frames");
    const int width = Screen::Current().width();
    const int height = Screen::Current().height();

    Scene scene;
    RenderSystem render;
    scene.AddSystem(&Input::Instance());
    scene.AddSystem(&render);
    // Any other page name goes to the art gallery, which returns false for a page or skin it does
    // not know.
    if (options.page == "render")
        BuildGallery(scene);
    else if (!BuildArtGallery(scene, options.page, options.skin))
        Refuse("unknown page " + options.page + " (render, art, characters)" +
               (options.skin.empty() ? "" : " or skin " + options.skin));

    if (!options.screenshot.empty()) {
        // Let the animations and particles run a little, then draw one frame off-screen.
        for (int i = 0; i < std::max(options.frames, 45); ++i)
            scene.RunFrame(1.0 / 60.0);
        std::string failed = WriteOffscreenShot(scene, render, options.screenshot, width, height);
        if (!failed.empty())
            Refuse(failed);
        return Finish(
            Json{{"screenshot", options.screenshot}, {"width", width}, {"height", height}});
    }

    auto window = Window::Open("Lifelines gallery", width, height);
    if (!window)
        Refuse("no window (is there a display?)");
    bool written = false;
    int windowWidth = 0;
    int windowHeight = 0;
    // The callback leaves the outcome and the size in the locals above, for the report after the
    // loop. The size is that of the pixels read back, which need not equal the size asked for.
    int frames = window->RunLoop(scene, render, options.frames, [&] {
        if (options.windowScreenshot.empty())
            return;
        Image shot = window->renderer().ReadPixels();
        windowWidth = shot.width;
        windowHeight = shot.height;
        written = png::Write(options.windowScreenshot, shot);
    });
    // `written` is also still false when the callback never ran, so that ends in a refusal too.
    if (!options.windowScreenshot.empty() && !written)
        Refuse("cannot write " + options.windowScreenshot);
    Json out{{"frames", frames}, {"hardware", window->hardware()}};
    if (written)
        out["windowScreenshot"] = Json{
            {"file", options.windowScreenshot}, {"width", windowWidth}, {"height", windowHeight}};
    // Closes the window before the result is printed and before the scene and render system are
    // destroyed on return. Whatever the report needs from the window has to be read above.
    window.reset();
    return Finish(out);
}

}  // namespace

void RegisterGalleryCommand(CLI::App& app, Command& chosen) {
    // Shared, because parsing writes into it after this function has returned and the stored run
    // function reads it later still.
    auto options = std::make_shared<GalleryOptions>();
    CLI::App* cmd = app.add_subcommand("gallery", "What the renderer can draw, in a window");
    cmd->add_option("--screenshot", options->screenshot,
                    "Draw one frame off-screen (no window) and write it as a PNG");
    cmd->add_option("--frames", options->frames, "Close the window after this many frames")
        ->transform(Decimal())
        ->check(CLI::Range(1, 1000000));
    cmd->add_option("--window-screenshot", options->windowScreenshot,
                    "With --frames: write the window's last frame as a PNG");
    cmd->add_option("--check", options->check,
                    "Only check that a PNG is readable and not blank (JSON on stdout)");
    cmd->add_option("--page", options->page,
                    "render (what the renderer can do), art (the baked pictures) or characters "
                    "(every skin's clips)");
    cmd->add_option("--skin", options->skin, "With --page characters: only this skin, larger");
    // Parsing only stores the command; the gallery runs when the caller invokes `chosen`, which
    // must therefore outlive the parsing.
    cmd->callback([options, &chosen] { chosen = [options] { return RunGallery(*options); }; });
}

}  // namespace app
