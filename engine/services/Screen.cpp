/*
 * Holds one shared set of screen values (size, density, safe area, frame rate, sleep timeout) and
 * turns text into such values. Setters check first and store only what passes, so a refused value
 * is logged and leaves the old one in place. The parsers change nothing and return the error text
 * instead of logging it. The size has to be set before the safe area, which is checked against it
 * and reset by it.
 */
#include "engine/services/Screen.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

Screen& CurrentScreen() {
    static Screen screen;
    return screen;
}

// A whole decimal number and nothing else (no sign, no spaces).
bool ParseInt(std::string_view text, int& out) {
    // from_chars would accept a minus sign, so signs are refused up front.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A number too big for int sets ec, and trailing characters, as in "10px", leave end short of
    // the text's end.
    return ec == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// parts point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

}  // namespace

Screen& Screen::Current() {
    return CurrentScreen();
}

// Assigns over the same object, so references from Current() stay valid and see the defaults.
void Screen::ResetCurrent() {
    CurrentScreen() = Screen();
}

Result<bool> Screen::CheckSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > MAX_SIZE || h > MAX_SIZE)
        return Result<bool>::Fail(fmt::format(
            "screen size {}x{} is out of range (1 to {} pixels a side)", w, h, MAX_SIZE));
    // Widened before multiplying, so the product cannot overflow int; 1080x2340 counts 2527200
    // pixels.
    if (static_cast<long long>(w) * h > MAX_PIXELS)
        return Result<bool>::Fail(
            fmt::format("screen size {}x{} is too large ({} pixels; at most {})", w, h,
                        static_cast<long long>(w) * h, MAX_PIXELS));
    return Result<bool>::Ok(true);
}

Result<bool> Screen::CheckDpi(float dpi) {
    // NaN compares false with everything, so the two range tests alone would let it through.
    if (!std::isfinite(dpi) || dpi <= 0.0f || dpi > 10000.0f)
        return Result<bool>::Fail(fmt::format("screen density {} dpi is out of range", dpi));
    return Result<bool>::Ok(true);
}

// The area may touch the edges: x 0 with width 1080 fits a screen 1080 wide, x 1 does not. The
// sums are made in long long, so a huge offset cannot wrap round and pass.
Result<bool> Screen::CheckSafeArea(ScreenRect a, int screenWidth, int screenHeight) {
    if (a.x < 0 || a.y < 0 || a.width <= 0 || a.height <= 0 ||
        static_cast<long long>(a.x) + a.width > screenWidth ||
        static_cast<long long>(a.y) + a.height > screenHeight)
        return Result<bool>::Fail(
            fmt::format("safe area {},{},{},{} does not lie inside the {}x{} screen", a.x, a.y,
                        a.width, a.height, screenWidth, screenHeight));
    return Result<bool>::Ok(true);
}

bool Screen::SetSize(int w, int h) {
    if (auto check = CheckSize(w, h); !check) {
        log::Error("Screen: {}", check.error());
        return false;
    }
    width_ = w;
    height_ = h;
    // The old area may not fit the new size, so the whole screen becomes safe until SetSafeArea is
    // called again.
    safeArea_ = {0, 0, w, h};
    return true;
}

bool Screen::SetDpi(float dpi) {
    if (auto check = CheckDpi(dpi); !check) {
        log::Error("Screen: {}", check.error());
        return false;
    }
    dpi_ = dpi;
    return true;
}

bool Screen::SetSafeArea(ScreenRect area) {
    if (auto check = CheckSafeArea(area, width_, height_); !check) {
        log::Error("Screen: {}", check.error());
        return false;
    }
    safeArea_ = area;
    return true;
}

bool Screen::SetTargetFrameRate(int fps) {
    if (fps <= 0 || fps > MAX_TARGET_FRAME_RATE) {
        log::Error("Screen: target frame rate {} is out of range (1 to {})", fps,
                   MAX_TARGET_FRAME_RATE);
        return false;
    }
    targetFrameRate_ = fps;
    return true;
}

bool Screen::SetSleepTimeout(int seconds) {
    // Zero is accepted; the two named constants are the only negative values let through.
    if (seconds < 0 && seconds != NEVER_SLEEP && seconds != SYSTEM_SETTING) {
        log::Error("Screen: sleep timeout {} is neither seconds nor never/system", seconds);
        return false;
    }
    sleepTimeout_ = seconds;
    return true;
}

// The separator is a lower-case x only. "1080x2340" gives a rectangle at 0,0 of that size.
Result<ScreenRect> Screen::ParseSize(std::string_view text) {
    auto parts = Split(text, 'x');
    int w = 0;
    int h = 0;
    if (parts.size() != 2 || !ParseInt(parts[0], w) || !ParseInt(parts[1], h))
        return Result<ScreenRect>::Fail(
            fmt::format("screen size \"{}\" is not WIDTHxHEIGHT in pixels (e.g. 1080x2340)", text));
    if (auto check = CheckSize(w, h); !check)
        return Result<ScreenRect>::Fail(check.error());
    return Result<ScreenRect>::Ok({0, 0, w, h});
}

Result<float> Screen::ParseDpi(std::string_view text) {
    float dpi = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    // The whole text must be used, so "420dpi" fails here, while "inf" and "nan" parse as floats
    // and are refused by CheckDpi.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return Result<float>::Fail(
            fmt::format("screen density \"{}\" is not a number of dots per inch", text));
    if (auto check = CheckDpi(dpi); !check)
        return Result<float>::Fail(check.error());
    return Result<float>::Ok(dpi);
}

Result<ScreenRect> Screen::ParseSafeArea(std::string_view text) {
    auto parts = Split(text, ',');
    int v[4] = {};
    bool good = parts.size() == 4;
    // Stops at the first bad part, and never indexes parts unless there are exactly four.
    for (std::size_t i = 0; good && i < 4; ++i)
        good = ParseInt(parts[i], v[i]);
    if (!good)
        return Result<ScreenRect>::Fail(
            fmt::format("safe area \"{}\" is not X,Y,WIDTH,HEIGHT in pixels", text));
    // Only emptiness is checked, since the screen size is not known here; SetSafeArea tests
    // whether the area fits. Negative offsets have already failed in ParseInt.
    if (v[2] <= 0 || v[3] <= 0)
        return Result<ScreenRect>::Fail(fmt::format("safe area \"{}\" is empty", text));
    return Result<ScreenRect>::Ok({v[0], v[1], v[2], v[3]});
}

}  // namespace engine
