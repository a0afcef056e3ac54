#pragma once

#include <cstdint>

namespace engine {

// A platform event, in screen pixels of the (simulated) phone screen, origin top left. Window
// back ends translate their own events into these; recordings store them by frame.
struct InputEvent {
    enum class Kind : std::uint8_t {
        PointerDown,  // a finger (or the mouse button) touches
        PointerMove,
        PointerUp,
        Pause,  // the app goes to the background
        Resume,
        Quit,
        // A developer key of a desktop build (the play command's shortcuts), so that recordings
        // keep them; `fingerId` holds the key's code (InputEvent::Key...).
        Key,
        // The key of a Key event is let go (keys held down: the window's fast-forward).
        KeyUp,
    };
    // Key codes: a lower-case letter, a digit, '.', '-' and '+' are their characters; the
    // others below.
    static constexpr int KEY_BACKSPACE = 8;
    static constexpr int KEY_SPACE = ' ';
    static constexpr int KEY_ENTER = '\n';
    static constexpr int KEY_ESCAPE = 27;
    static constexpr int KEY_F1 = 0x101;
    Kind kind = Kind::PointerMove;
    int fingerId = 0;  // the mouse is finger 0; a Key's code
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace engine
