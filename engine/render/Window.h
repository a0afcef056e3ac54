#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Scene;
class RenderSystem;

// What the desktop window's life means to the app: minimising or hiding the window is going to
// the background (Pause), restoring or showing it again is coming back (Resume), and closing it
// goes to the background first, as a phone does before it stops an app (Pause, then Quit). Each
// change is said once: the Shown of a new window, or a restore of a window that was never
// minimised, sends nothing. Focus alone changes nothing.
class WindowLife {
  public:
    enum class Change { Minimized, Hidden, Restored, Shown, Close };
    // The input events the change sends, in order.
    std::vector<InputEvent::Kind> On(Change change);
    bool background() const { return background_; }
    bool closed() const { return closed_; }

  private:
    bool background_ = false;
    bool closed_ = false;
};

// A desktop window showing the simulated phone screen, scaled to fit the desktop. Drawing
// happens in the simulated screen's pixels (renderer() is that size); SDL scales to the window.
// A hardware renderer is used when there is one, else SDL's software renderer.
class Window {
  public:
    // Null (and one logged error) when there is no display or SDL refuses.
    static std::unique_ptr<Window> Open(const std::string& title, int screenWidth,
                                        int screenHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SdlRenderer& renderer() { return *renderer_; }
    bool hardware() const { return hardware_; }

    // Where translated events go; by default the engine's input system.
    using EventSink = std::function<void(const InputEvent&)>;
    void SetEventSink(EventSink sink) { sink_ = std::move(sink); }

    // Keys of the desktop keyboard, for developer shortcuts of desktop builds only: a phone has
    // no keyboard, so the window never hands keys to the input system itself (a program that
    // wants its shortcuts recorded queues them there as Key events).
    enum class Key { Space, Enter, Escape, F1, F2, Backspace, Letter };
    // The key pressed; for Letter, the character: a lower-case letter, a digit, '.', '-' or
    // '+' (the plus and equals keys).
    using KeyHandler = std::function<void(Key key, char letter)>;
    void SetKeyHandler(KeyHandler handler) { keys_ = std::move(handler); }
    // Called when one of those keys is let go (for keys that act while held).
    void SetKeyUpHandler(KeyHandler handler) { keyUps_ = std::move(handler); }

    // Takes the platform's events, hands them on as InputEvents (mouse and touch mapped into
    // simulated screen pixels). Minimising or hiding the window sends Pause (the app goes to the
    // background), restoring or showing it again Resume; closing it sends Pause (unless it is
    // in the background already) and then Quit. Returns false once the window has been closed.
    bool PollEvents();
    // Brings the window back from the background (shown, restored, raised), as opening the app
    // from one of its notifications does, and sends its Resume.
    void Restore();
    bool inBackground() const { return life_.background(); }

    // Frames step this many seconds each instead of the real frame delta (0: the real delta), so
    // that a session recorded in the window plays back the same in the headless runner.
    void SetFixedDelta(double seconds) { fixedDelta_ = seconds; }

    // Runs frames with the real frame delta until the window is closed, the scene quits, or
    // maxFrames frames (0: no limit) have run; closing the window runs one more frame, which
    // delivers its Pause and Quit. The render system draws into this window.
    // onLastFrame runs after the last frame is drawn, before it is shown (screenshots).
    int RunLoop(Scene& scene, RenderSystem& render, int maxFrames = 0,
                const std::function<void()>& onLastFrame = {});

  private:
    Window() = default;
    void Send(const InputEvent& e);
    void Apply(WindowLife::Change change);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    EventSink sink_;
    KeyHandler keys_;
    KeyHandler keyUps_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool hardware_ = false;
    WindowLife life_;
    double fixedDelta_ = 0.0;
};

}  // namespace engine
