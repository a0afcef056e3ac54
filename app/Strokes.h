#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/input/InputReplay.h"
#include "engine/math/Vector.h"

namespace app {

// A finger's stroke on the screen: it goes down on the first point, moves to each next one a
// frame apart (each move draws a straight, filled-in segment) and lifts on the last.
struct Stroke {
    std::vector<engine::Vector2> points;  // screen pixels, origin top left
};

// Strokes start at this frame, once start-up and the stage have settled, as the solution
// replays written by hand do; each next stroke starts two frames after the one before ends.
constexpr std::uint64_t FIRST_STROKE_FRAME = 20;

// The part of the screen strokes are drawn in: the play field, clear of the bars and buttons at
// the top and the bottom, as they stand on the default 1080 x 2340 screen the searches play on.
// Shares of the screen's width and height.
struct StrokeArea {
    float left = 0.08f, right = 0.92f, top = 0.16f, bottom = 0.80f;
};

// The recording that draws these strokes, with the header given.
std::string StrokesReplay(const std::vector<Stroke>& strokes, const engine::ReplayHeader& header);

// The strokes a recording draws (its pointer events from each down to its up).
std::vector<Stroke> StrokesOf(const engine::InputReplayer& replay);

// A recording played again with another seed and, when `pixels` > 0, every stroke drawn a little
// off as a finger would: each stroke's start and end move by up to `pixels` (at 1080 pixels
// wide; scaled to the recording's screen) in a random direction, and the points between them by
// the share of the way along. Events other than strokes are kept as they are.
std::string Replayed(const engine::InputReplayer& replay, std::uint32_t seed, float pixels,
                     std::mt19937& random);

// A straight stroke with its ends anywhere in the area, drawn as `points` points (2 or more).
Stroke RandomStroke(std::mt19937& random, int width, int height, int points = 2,
                    const StrokeArea& area = {});

// Keeps a point inside the area.
engine::Vector2 ClampToArea(engine::Vector2 p, int width, int height, const StrokeArea& area = {});

}  // namespace app
