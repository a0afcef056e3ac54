/*
 * Builds one screen from a layout template, plays scripted touches into it and reports the outcome
 * as JSON. Options are checked first, then the scene is created, its controls are found by path,
 * and taps and an optional drag are laid out on a frame timeline. That one script feeds either a
 * headless run, with or without an off-screen picture, or a real window. Clicks, list position and
 * control rectangles are read after the last frame but before the scene is destroyed. The input
 * system points at the script in the meantime, so it is detached before the script goes out of
 * scope.
 */
#include "app/UiDemoCommand.h"
#include "app/NumberOptions.h"

#include "app/CommandExit.h"
#include "app/ScreenOptions.h"
#include "app/ViewScene.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Window.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

constexpr const char* LAYOUT = "Layout/UiDemo";
// Frames before the scripted input starts, so that the layout has settled.
constexpr int SETTLE_FRAMES = 3;
// Headless frames when --frames is not given: long enough for a flick to run out a little.
constexpr int DEFAULT_FRAMES = 30;
// With the first press on frame 3, two taps give down 3, up 5, down 7, up 9, and the next input
// may start on frame 11.
constexpr int TAP_HOLD_FRAMES = 2;  // down ... up
constexpr int TAP_GAP_FRAMES = 2;   // up ... next down
// The number of moves between press and release; a drag of 200 pixels therefore advances 20 pixels
// a frame.
constexpr int DRAG_STEPS = 10;

// Empty paths, zero frames and an unset scroll each mean that the option was not given.
struct UiDemoOptions {
    std::string screenshot;
    std::string windowScreenshot;
    int frames = 0;
    std::vector<std::string> taps;
    std::optional<float> scroll;
};

int Finish(const Json& j) {
    return PrintJson(j);
}
// The call below must stay qualified: this function hides the two-argument one of the enclosing
// namespace, so the bare name would find only this one.
[[noreturn]] void Refuse(const std::string& line) {
    app::Refuse("uidemo", line);
}

// Touches played into the input system frame by frame, counted from the first frame it is asked
// for; the same script drives a headless run and a window.
class TouchScript : public InputEventSource {
  public:
    // All touches use finger 0, so strokes must not overlap in time. Events put on the same frame
    // are delivered in the order they were added.
    void At(int frame, InputEvent::Kind kind, Vector2 p) {
        events_[frame].push_back(InputEvent{kind, 0, p.x, p.y});
        end_ = std::max(end_, frame + 1);
    }
    // Frames the script needs to play out.
    int length() const { return end_; }

    // The frame number passed in is ignored in favour of the script's own count, so this must be
    // called exactly once per frame; an extra call would play the touches too early.
    void EventsForFrame(std::uint64_t, std::vector<InputEvent>& out) override {
        auto it = events_.find(frame_++);
        if (it != events_.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }

  private:
    std::map<int, std::vector<InputEvent>> events_;
    int frame_ = 0;
    // One past the last frame that has an event: a release on frame 22 makes the length 23.
    int end_ = 0;
};

// Keeps the radial fill sweeping round and the gauge rising and falling.
class UiDemoMotion : public Component {
  public:
    Ref<ui::Image> radial;
    Ref<ui::Image> gauge;

    // The radial fill starts at 0.7, gains a quarter per second and wraps to zero at 1, so it
    // first wraps after 1.2 seconds and then every 4. The gauge swings between 0.25 and 0.95. Both
    // follow scene time, not a count of frames.
    void Update() override {
        auto t = static_cast<float>(scene().time.time);
        if (ui::Image* r = radial.get())
            r->fillAmount = std::fmod(0.7f + t * 0.25f, 1.0f);
        if (ui::Image* g = gauge.get())
            g->fillAmount = 0.6f + 0.35f * std::sin(t * 1.5f);
    }
};

// Refuse does not return, so callers may use the result without a null check; a missing object and
// a missing component end in the same message.
template <typename T>
T* Need(Object& root, const char* path) {
    Object* o = root.FindPath(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c)
        Refuse(std::string("layout ") + LAYOUT + " has no " + path +
               " with the component it needs");
    return c;
}

// A rectangle in whole screen pixels, origin top left: [x, y, w, h].
Json PixelRect(const ui::Canvas& canvas, const ui::RectTransform& r) {
    RectF p = canvas.CanvasToScreen(r.CanvasRect());
    long x0 = mathf::SaturatedInt(std::round(p.x));
    long y0 = mathf::SaturatedInt(std::round(p.y));
    // The far edges are rounded and the size is taken from them, so that rectangles sharing an
    // edge still meet. With x 10.4 and width 20.4 the edges become 10 and 31 and the width 21,
    // where rounding the width alone would give 20.
    long x1 = mathf::SaturatedInt(std::round(p.x + p.w));
    long y1 = mathf::SaturatedInt(std::round(p.y + p.h));
    return Json::array({x0, y0, x1 - x0, y1 - y0});
}

// Widened before rounding so that the result prints with at most three decimals; a float divided
// back would show a long tail once written as JSON.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

// Checks every option before the scene exists, then does all scene work in an inner block. Only
// `out` leaves that block, and it holds plain values, no pointers into the scene.
int RunUiDemo(const UiDemoOptions& options) {
    const int width = Screen::Current().width();
    const int height = Screen::Current().height();

    std::vector<Vector2> taps;
    for (const std::string& text : options.taps) {
        auto p = ParseScreenPoint(text);
        if (!p)
            Refuse("--tap '" + text + "': expected X,Y in screen pixels (--tap 540,1170)");
        // The helper returns the complaint itself, and an empty string means that the point is on
        // the screen.
        if (std::string outside = TapOutsideScreen(text, *p); !outside.empty())
            Refuse(outside);
        taps.push_back(*p);
    }
    // The picture is of the window's last frame, so the run needs a set length, and --screenshot
    // takes the branch that opens no window.
    if (!options.windowScreenshot.empty() && (options.frames <= 0 || !options.screenshot.empty()))
        Refuse("--window-screenshot needs --frames and no --screenshot");
    // Text such as nan or inf can parse as a float, but it would make the clamp and the drag
    // positions below meaningless.
    if (options.scroll && !std::isfinite(*options.scroll))
        Refuse("--scroll needs a number of pixels");
    // A picture that cannot be written is refused before any frame runs; the probe leaves no
    // empty file behind when the command stops later for another reason.
    if (!options.screenshot.empty()) {
        std::error_code ec;
        // Must be asked before the probe, because opening for append creates a missing file.
        // Append mode also leaves the contents of an existing picture alone.
        const bool existed = std::filesystem::exists(options.screenshot, ec);
        const bool writable =
            static_cast<bool>(std::ofstream(options.screenshot, std::ios::binary | std::ios::app));
        if (!existed && std::filesystem::is_regular_file(options.screenshot, ec))
            std::filesystem::remove(options.screenshot, ec);
        if (!writable)
            Refuse("cannot write " + options.screenshot);
    }

    auto layout = Resources::TryLoadTemplate(LAYOUT);
    if (!layout)
        Refuse("cannot load the layout: " + layout.error());

    Json out;
    {
        ViewScene shown;
        Scene& scene = shown.scene;
        RenderSystem& render = shown.render;

        // The world behind the UI: only the camera's background here.
        Object* camObject = scene.CreateObject("Main Camera");
        camObject->transform().SetPosition({0.0f, 0.0f, -100.0f});
        camObject->AddComponent<Camera>()->backgroundColor = Color{0.16f, 0.30f, 0.36f, 1.0f};

        Object* root = Instantiate(*layout.value());
        if (!root)
            Refuse(std::string("cannot create the layout ") + LAYOUT);
        auto* canvas = root->GetComponent<ui::Canvas>();
        if (!canvas)
            Refuse(std::string("layout ") + LAYOUT + " has no Canvas on its root");
        auto* safe = Need<ui::RectTransform>(*root, "SafeArea");
        auto [anchorMin, anchorMax] = canvas->SafeAreaAnchors();
        // With position and size offsets at zero, the anchors alone decide the rectangle, which
        // then fills the safe area.
        safe->anchorMin = anchorMin;
        safe->anchorMax = anchorMax;
        safe->anchoredPosition = {};
        safe->sizeDelta = {};

        auto* counter = Need<ui::Button>(*root, "SafeArea/Panel/Counter");
        auto* counterLabel = Need<ui::Text>(*root, "SafeArea/Panel/Counter/Label");
        auto* list = Need<ui::ScrollRect>(*root, "SafeArea/Panel/List");
        int clicks = 0;
        // The listener changes a local counter through a reference, so the button must not be
        // clicked after this block ends. The label is updated as well, which makes the count
        // visible in pictures.
        counter->onClick.AddListener([&clicks, counterLabel] {
            ++clicks;
            counterLabel->text = "Clicks: " + std::to_string(clicks);
        });
        auto* motion = root->AddComponent<UiDemoMotion>();
        motion->radial = Need<ui::Image>(*root, "SafeArea/Panel/Radial/Fill");
        motion->gauge = Need<ui::Image>(*root, "SafeArea/Panel/Gauge/Fill");

        // The names become the keys under "controls" in the output. The list's viewport must stay
        // last, because the drag below takes its rectangle from the end of `controlRects`.
        const std::pair<const char*, const char*> controls[] = {
            {"topLeft", "SafeArea/TopLeft"},
            {"topRight", "SafeArea/TopRight"},
            {"bottomLeft", "SafeArea/BottomLeft"},
            {"bottomRight", "SafeArea/BottomRight"},
            {"header", "SafeArea/Header"},
            {"panel", "SafeArea/Panel"},
            {"counter", "SafeArea/Panel/Counter"},
            {"disabled", "SafeArea/Panel/Disabled"},
            {"list", "SafeArea/Panel/List/Viewport"},
        };
        // Kept in step with `controls`, entry for entry, since the report pairs the two by index.
        std::vector<ui::RectTransform*> controlRects;
        for (const auto& [name, path] : controls)
            controlRects.push_back(Need<ui::RectTransform>(*root, path));

        // The scripted input: the taps one after another, then the drag.
        TouchScript script;
        int frame = SETTLE_FRAMES;
        // Each tap holds its point from press to release and then leaves a gap, so `frame` ends on
        // the first free slot, where the drag begins.
        for (Vector2 p : taps) {
            script.At(frame, InputEvent::Kind::PointerDown, p);
            script.At(frame + TAP_HOLD_FRAMES, InputEvent::Kind::PointerUp, p);
            frame += TAP_HOLD_FRAMES + TAP_GAP_FRAMES;
        }
        if (options.scroll) {
            // Centred on the list's viewport (the layout is placed already; the list's content
            // is fitted by the layout pass) and starting inside it.
            ui::UiSystem::ArrangeLayouts(scene);
            RectF view = canvas->CanvasToScreen(controlRects.back()->CanvasRect());
            float dy = *options.scroll;
            // Starting half the distance back centres the drag on the viewport. With a top of 400,
            // a height of 600 and a drag of 200, it runs from 600 to 800. A drag of 1000 would
            // start at 200, outside the list, so the start is clamped to 402 and the end moves to
            // 1402.
            Vector2 from{view.x + view.w * 0.5f, std::clamp(view.y + view.h * 0.5f - dy * 0.5f,
                                                            view.y + 2.0f, view.y + view.h - 2.0f)};
            script.At(frame, InputEvent::Kind::PointerDown, from);
            for (int i = 1; i <= DRAG_STEPS; ++i)
                script.At(frame + i, InputEvent::Kind::PointerMove,
                          {from.x, from.y + dy * static_cast<float>(i) / DRAG_STEPS});
            // Released one frame after the last move at the same point, so the finger covers
            // exactly the distance asked for.
            script.At(frame + DRAG_STEPS + 1, InputEvent::Kind::PointerUp, {from.x, from.y + dy});
        }
        // The input system is given the address of a local; it is cleared again below, before
        // `script` is destroyed.
        Input::Instance().SetEventSource(&script);
        // Long enough for the whole script and two frames more, whatever --frames says. Two taps
        // and a drag give a length of 23, so --frames 10 runs 25 frames, while the default of 30
        // stands.
        const int headlessFrames = std::max({options.frames > 0 ? options.frames : DEFAULT_FRAMES,
                                             script.length() + 2, SETTLE_FRAMES + 1});

        int framesRun = 0;
        // A picture or a missing display means a headless run. Otherwise the window's loop below
        // drives the frames, so the script is played only once.
        if (!options.screenshot.empty() || !HasDisplay()) {
            HeadlessRunner(scene).RunFrames(headlessFrames);
            framesRun = headlessFrames;
        }
        if (!options.screenshot.empty()) {
            // Drawn after the headless frames, so the picture shows the state the script left
            // behind.
            std::string failed =
                WriteOffscreenShot(scene, render, options.screenshot, width, height);
            if (!failed.empty())
                Refuse(failed);
            out["screenshot"] = options.screenshot;
        } else if (HasDisplay()) {
            auto window = Window::Open("Lifelines UI demo", width, height);
            if (!window)
                Refuse("no window (is there a display?)");
            bool written = false;
            // Passes on the --frames value as it is, where zero keeps the window open until the
            // user closes it. The callback reads the pixels while the window still exists.
            framesRun = window->RunLoop(scene, render, options.frames, [&] {
                if (!options.windowScreenshot.empty())
                    written = png::Write(options.windowScreenshot, window->renderer().ReadPixels());
            });
            if (!options.windowScreenshot.empty()) {
                // The flag starts false, so a callback that never ran counts as a failed write
                // too.
                if (!written)
                    Refuse("cannot write " + options.windowScreenshot);
                out["windowScreenshot"] = options.windowScreenshot;
            }
        }
        Input::Instance().SetEventSource(nullptr);

        ScreenRect area = Screen::Current().safeArea();
        // Read after the last frame, so it includes the drag and whatever movement followed the
        // release.
        Vector2 position = list->normalizedPosition();
        out["screen"] = Json{{"width", width},
                             {"height", height},
                             {"dpi", Screen::Current().dpi()},
                             {"tablet", Screen::Current().isTablet()}};
        out["safeArea"] = Json::array({area.x, area.y, area.width, area.height});
        // The frames actually run, which may differ from --frames: a headless run can be longer,
        // and a window reports its own count.
        out["frames"] = framesRun;
        out["clicks"] = clicks;
        out["list"] = Json{{"normalizedPosition", {Rounded(position.x), Rounded(position.y)}}};
        Json rects = Json::object();
        for (std::size_t i = 0; i < controlRects.size(); ++i)
            rects[controls[i].first] = PixelRect(*canvas, *controlRects[i]);
        out["controls"] = rects;
    }
    Input::Instance().Reset();
    return Finish(out);
}

}  // namespace

void RegisterUiDemoCommand(CLI::App& app, Command& chosen) {
    // Parsing fills this object after the function has returned; the callback and the stored
    // command share it, so it lives until the run.
    auto options = std::make_shared<UiDemoOptions>();
    CLI::App* cmd = app.add_subcommand("uidemo", "The UI toolkit on one screen");
    cmd->add_option("--screenshot", options->screenshot,
                    "Draw one frame off-screen (no window) and write it as a PNG");
    cmd->add_option("--window-screenshot", options->windowScreenshot,
                    "With --frames and a display: write the window's last frame as a PNG");
    // The range starts at 1, which leaves 0 free to mean that the option was not given.
    cmd->add_option("--frames", options->frames,
                    "Frames to run: headless at least this many (default 30, longer when the "
                    "input needs it); a window closes after them (default: when it is closed)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 1000000));
    // One value per --tap, with repeats collected: without the limit a vector option would also
    // swallow the words that follow it.
    cmd->add_option("--tap", options->taps,
                    "X,Y: a press and a release at that screen pixel, origin top left "
                    "(repeatable; played in order)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cmd->add_option("--scroll", options->scroll,
                    "A drag of this many pixels (down positive) inside the list, after the taps");
    // Parsing only records the command; nothing is loaded or drawn until `chosen` is called.
    cmd->callback([options, &chosen] { chosen = [options] { return RunUiDemo(*options); }; });
}

}  // namespace app
