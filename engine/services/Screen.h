#pragma once

#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// A rectangle of screen pixels, origin top left.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const ScreenRect&) const = default;
};

// The (possibly simulated) phone screen: size, density, the area not covered by notches and
// rounded corners, and the frame-rate and sleep settings the game asks for. One process-wide
// current screen; setters refuse bad values with one logged error and change nothing.
class Screen {
  public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 2340;
    static constexpr float DEFAULT_DPI = 440.0f;
    static constexpr int DEFAULT_TARGET_FRAME_RATE = 60;
    static constexpr int MAX_SIZE = 16384;
    // Pixels in all (4096 x 4096): every frame of that size is drawn and kept whole in memory,
    // so a long thin screen is fine but 16384 x 16384 (a gigabyte a frame) is refused.
    static constexpr long long MAX_PIXELS = 4096LL * 4096LL;
    static constexpr int MAX_TARGET_FRAME_RATE = 1000;
    // Sleep timeouts: seconds of no input before the display dims, or one of these.
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;

    static Screen& Current();
    // Back to the defaults (tests, and a fresh run).
    static void ResetCurrent();

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    ScreenRect safeArea() const { return safeArea_; }
    bool isTablet() const { return tablet_; }
    int targetFrameRate() const { return targetFrameRate_; }
    int sleepTimeout() const { return sleepTimeout_; }

    // The safe area becomes the whole new screen.
    bool SetSize(int width, int height);
    bool SetDpi(float dpi);
    // Must lie inside the screen and not be empty.
    bool SetSafeArea(ScreenRect area);
    void SetTablet(bool tablet) { tablet_ = tablet; }
    bool SetTargetFrameRate(int framesPerSecond);
    bool SetSleepTimeout(int seconds);

    // Checks without logging, for callers that report in their own words.
    static Result<bool> CheckSize(int width, int height);
    static Result<bool> CheckDpi(float dpi);
    static Result<bool> CheckSafeArea(ScreenRect area, int screenWidth, int screenHeight);

    // Command-line values: "WxH" ("1080x2340"), a density ("440"), and "X,Y,W,H".
    static Result<ScreenRect> ParseSize(std::string_view text);
    static Result<float> ParseDpi(std::string_view text);
    static Result<ScreenRect> ParseSafeArea(std::string_view text);

  private:
    int width_ = DEFAULT_WIDTH;
    int height_ = DEFAULT_HEIGHT;
    float dpi_ = DEFAULT_DPI;
    ScreenRect safeArea_{0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT};
    bool tablet_ = false;
    int targetFrameRate_ = DEFAULT_TARGET_FRAME_RATE;
    int sleepTimeout_ = SYSTEM_SETTING;
};

}  // namespace engine
