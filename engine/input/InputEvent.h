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
        Pause,        // the app goes to the background
        Resume,
        Quit,
    };
    Kind kind = Kind::PointerMove;
    int fingerId = 0;  // the mouse is finger 0
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace engine
