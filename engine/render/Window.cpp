/*
 * Turns an SDL window into the screen of a simulated phone. Open builds the SDL window and a
 * renderer of the phone's pixel size, and RunLoop then alternates PollEvents with one scene frame
 * until the scene quits, the window closes or the frame limit is reached. PollEvents translates
 * SDL events: pointer events go straight through Send, while window changes pass through
 * WindowLife first, which drops repeats and decides on Pause, Resume and Quit. WindowLife also
 * holds the closed state that ends the loop.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Screen.h"

namespace engine {

// Members are filled in as each SDL object is created, so a failure after the window exists can
// simply return null and leave the cleanup to the destructor.
std::unique_ptr<Window> Window::Open(const std::string& title, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        log::Error("window: a {}x{} screen cannot be shown", screenWidth, screenHeight);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("window: no display: {}", SDL_GetError());
        return nullptr;
    }
    // Fit the phone screen into 90 % of the desktop, never larger than its own size.
    float scale = 1.0f;
    SDL_Rect usable;
    // The tighter of the two directions decides. A 1080x2400 screen on a 1920x1040 desktop gives
    // 0.9 * 1920 / 1080 = 1.6 and 0.9 * 1040 / 2400 = 0.39, so the scale is 0.39 and the window
    // 421x936. If the bounds cannot be read, the scale stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / screenWidth,
                          0.9f * static_cast<float>(usable.h) / screenHeight});
    // A very narrow screen scaled down could round to 0, so each side is kept to at least one
    // pixel.
    int w = std::max(1, static_cast<int>(std::lround(screenWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(screenHeight * scale)));

    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<Window> out(new Window());
    out->screenWidth_ = screenWidth;
    out->screenHeight_ = screenHeight;
    out->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    // The destructor releases the SDL subsystems only when there is a window, so this path has to
    // release them itself.
    if (!out->window_) {
        log::Error("window: cannot open a {}x{} window: {}", w, h, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    out->sdlRenderer_ =
        SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    out->hardware_ = out->sdlRenderer_ != nullptr;
    if (!out->sdlRenderer_)
        out->sdlRenderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!out->sdlRenderer_) {
        log::Error("window: no renderer for the window: {}", SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    // The driver's own flags replace the guess made from which creation call succeeded. RunLoop
    // relies on hardware_ to decide whether it must pace the frames itself.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(out->sdlRenderer_, &info) == 0) {
        out->hardware_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        log::Info("window: {}x{} showing a {}x{} screen, {} renderer", w, h, screenWidth,
                  screenHeight, info.name);
    }
    out->renderer_ = SdlRenderer::ForWindow(out->sdlRenderer_, screenWidth, screenHeight);
    return out;
}

// The order matters: renderer_ draws through sdlRenderer_, and that belongs to window_, so each
// goes before what it depends on. Quitting the subsystems balances the SDL_InitSubSystem call in
// Open.
Window::~Window() {
    renderer_.reset();
    if (sdlRenderer_)
        SDL_DestroyRenderer(sdlRenderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// A sink replaces the input queue; an event goes to one or the other, not to both.
void Window::Send(const InputEvent& e) {
    if (sink_)
        sink_(e);
    else
        Input::QueueEvent(e);
}

// The two flags filter repeats. Minimized followed by Hidden gives a single Pause, and Restored
// followed by Shown a single Resume. Close gives Pause and Quit from the foreground, but just Quit
// from the background.
std::vector<InputEvent::Kind> WindowLife::On(Change change) {
    using Kind = InputEvent::Kind;
    std::vector<Kind> out;
    // Closing is final. SDL usually follows the close of its last window with SDL_QUIT, and that
    // second Close ends here without another Quit.
    if (closed_)
        return out;
    switch (change) {
        case Change::Minimized:
        case Change::Hidden:
            if (!background_)
                out.push_back(Kind::Pause);
            background_ = true;
            break;
        case Change::Restored:
        case Change::Shown:
            if (background_)
                out.push_back(Kind::Resume);
            background_ = false;
            break;
        case Change::Close:
            if (!background_)
                out.push_back(Kind::Pause);
            background_ = true;
            closed_ = true;
            out.push_back(Kind::Quit);
            break;
    }
    return out;
}

void Window::Apply(WindowLife::Change change) {
    for (InputEvent::Kind kind : life_.On(change))
        Send(InputEvent{kind});
}

void Window::Restore() {
    if (!window_)
        return;
    // Showing undoes hiding, restoring undoes minimising and raising brings the window to the
    // front; the window may be in either state.
    SDL_ShowWindow(window_);
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    // Not every window manager reports the restore; the one it does report changes nothing more.
    Apply(WindowLife::Change::Restored);
}

// Empties the whole SDL queue in one call. Events queued behind a close are still translated, and
// the result stays false on later calls because WindowLife does not reopen.
bool Window::PollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            // Pause, resume and quit: see WindowLife.
            case SDL_QUIT:
                Apply(WindowLife::Change::Close);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE)
                    Apply(WindowLife::Change::Close);
                else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Apply(WindowLife::Change::Minimized);
                else if (ev.window.event == SDL_WINDOWEVENT_HIDDEN)
                    Apply(WindowLife::Change::Hidden);
                else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    Apply(WindowLife::Change::Restored);
                else if (ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    Apply(WindowLife::Change::Shown);
                break;
            // The renderer has already mapped mouse positions into the simulated screen's
            // pixels (its logical size). Mouse events SDL makes up from touches are skipped:
            // the touch itself comes as a finger event.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    break;
                Send(InputEvent{ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                               : InputEvent::Kind::PointerUp,
                                0, static_cast<float>(ev.button.x),
                                static_cast<float>(ev.button.y)});
                break;
            case SDL_MOUSEMOTION:
                // Moves are sent whether or not a button is held, so a PointerMove may come
                // without a PointerDown before it.
                if (ev.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                Send(InputEvent{InputEvent::Kind::PointerMove, 0, static_cast<float>(ev.motion.x),
                                static_cast<float>(ev.motion.y)});
                break;
            // Fingers come normalised over the renderer's viewport; finger ids start at 1 so
            // that 0 stays the mouse.
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                InputEvent::Kind kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                                        : ev.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                                  : InputEvent::Kind::PointerMove;
                // SDL's finger ids are 64-bit and can be large; the remainder keeps the id a small
                // int. Finger 0 becomes 1 and finger 2005 becomes 6.
                int id = 1 + static_cast<int>(ev.tfinger.fingerId % 1000);
                Send(InputEvent{kind, id, ev.tfinger.x * static_cast<float>(screenWidth_),
                                ev.tfinger.y * static_cast<float>(screenHeight_)});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const KeyHandler& handler = ev.type == SDL_KEYDOWN ? keys_ : keyUps_;
                // Holding a key makes SDL repeat its key-down event. Those repeats are dropped, so
                // a handler hears one call per press.
                if (!handler || ev.key.repeat)
                    break;
                // Keycodes ignore Shift, so a capital arrives as its lower-case letter, and the
                // equals key counts as plus because many layouts put plus on it. The number pad's
                // codes run from 1 to 9 with 0 after them, which is why its 0 is tested apart from
                // the range.
                SDL_Keycode k = ev.key.keysym.sym;
                if (k == SDLK_SPACE)
                    handler(Key::Space, 0);
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
                    handler(Key::Enter, 0);
                else if (k == SDLK_ESCAPE)
                    handler(Key::Escape, 0);
                else if (k == SDLK_F1)
                    handler(Key::F1, 0);
                else if (k == SDLK_F2)
                    handler(Key::F2, 0);
                else if (k == SDLK_BACKSPACE)
                    handler(Key::Backspace, 0);
                else if (k >= SDLK_a && k <= SDLK_z)
                    handler(Key::Letter, static_cast<char>('a' + (k - SDLK_a)));
                else if (k >= SDLK_0 && k <= SDLK_9)
                    handler(Key::Letter, static_cast<char>('0' + (k - SDLK_0)));
                else if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
                    handler(Key::Letter, static_cast<char>('1' + (k - SDLK_KP_1)));
                else if (k == SDLK_KP_0)
                    handler(Key::Letter, '0');
                else if (k == SDLK_PERIOD || k == SDLK_KP_PERIOD)
                    handler(Key::Letter, '.');
                else if (k == SDLK_MINUS || k == SDLK_KP_MINUS)
                    handler(Key::Letter, '-');
                else if (k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS)
                    handler(Key::Letter, '+');
                break;
            }
            default:
                break;
        }
    }
    return !life_.closed();
}

int Window::RunLoop(Scene& scene, RenderSystem& render, int maxFrames,
                    const std::function<void()>& onLastFrame) {
    // The render system may already have a target; it is put back when the loop ends.
    Renderer* previous = render.target();
    render.SetTarget(renderer_.get());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    while (!scene.quitting()) {
        // This path ignores maxFrames and does not call onLastFrame, but its frame is counted in
        // the result. Without a fixed delta it steps 1/60 s.
        if (!PollEvents()) {
            // One last frame hands the going to the background and the quit to the scene.
            scene.RunFrame(fixedDelta_ > 0.0 ? fixedDelta_ : 1.0 / 60.0);
            ++frames;
            break;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double delta =
            fixedDelta_ > 0.0 ? fixedDelta_ : static_cast<double>(now - last) / frequency;
        last = now;
        // With maxFrames 3, the frame that starts when frames is 2 is the final one. With 0 no
        // frame is final, so onLastFrame is not called.
        bool final = maxFrames > 0 && frames + 1 >= maxFrames;
        if (final && onLastFrame) {
            // Draw the last frame ourselves so that it can be read before it is shown.
            render.SetTarget(nullptr);
            scene.RunFrame(delta);
            render.SetTarget(renderer_.get());
            render.DrawFrame(scene);
            onLastFrame();
            renderer_->Present();
        } else {
            scene.RunFrame(delta);
        }
        ++frames;
        if (final)
            break;
        // Without vsync, keep to the screen's target frame rate.
        if (!hardware_) {
            // At 60 frames a second with 5 ms spent, 16.67 - 5 leaves 11.67 ms, cut to a delay of
            // 11 ms. The lower bound of 1 keeps a target rate of zero or less from breaking the
            // division.
            int fps = std::max(1, Screen::Current().targetFrameRate());
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            double wait = 1.0 / fps - spent;
            if (wait > 0.0)
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    render.SetTarget(previous);
    return frames;
}

}  // namespace engine
