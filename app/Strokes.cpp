#include "app/Strokes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace app {

using engine::InputEvent;
using engine::InputRecorder;
using engine::Vector2;

namespace {

constexpr float REFERENCE_WIDTH = 1080.0f;
// A world unit on the default 1080 x 2340 screen, in pixels (docs/replay-format.md, "World
// units"): how far a finger's few pixels off move a point given in world units.
constexpr float REFERENCE_PIXELS_PER_UNIT = 189.98f;

bool IsPointer(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::PointerDown || kind == InputEvent::Kind::PointerMove ||
           kind == InputEvent::Kind::PointerUp;
}

Vector2 InDisc(std::mt19937& random, float radius) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // sqrt: evenly over the disc's area, not bunched at its centre
    const float r = radius * std::sqrt(unit(random));
    const float a = unit(random) * 2.0f * std::numbers::pi_v<float>;
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace

std::string StrokesReplay(const std::vector<Stroke>& strokes, const engine::ReplayHeader& header) {
    std::string out = InputRecorder::HeaderLine(header) + "\n";
    std::uint64_t frame = FIRST_STROKE_FRAME;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty())
            continue;
        for (std::size_t i = 0; i < stroke.points.size(); ++i) {
            const Vector2 p = stroke.points[i];
            const auto kind =
                i == 0 ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerMove;
            out += InputRecorder::EventLine(frame++, {kind, 0, p.x, p.y}) + "\n";
        }
        const Vector2 last = stroke.points.back();
        out += InputRecorder::EventLine(frame, {InputEvent::Kind::PointerUp, 0, last.x, last.y}) +
               "\n";
        frame += 2;
    }
    return out;
}

std::vector<Stroke> StrokesOf(const engine::InputReplayer& replay) {
    std::vector<Stroke> strokes;
    std::map<int, std::size_t> open;  // finger → its stroke
    for (const engine::RecordedEvent& r : replay.events()) {
        const InputEvent& e = r.event;
        if (e.kind == InputEvent::Kind::PointerDown) {
            open[e.fingerId] = strokes.size();
            strokes.push_back({{{e.x, e.y}}});
        } else if (IsPointer(e.kind)) {
            auto it = open.find(e.fingerId);
            if (it == open.end())
                continue;  // the pointer moving with no finger down draws nothing
            Stroke& stroke = strokes[it->second];
            if (stroke.points.back().x != e.x || stroke.points.back().y != e.y)
                stroke.points.push_back({e.x, e.y});
            if (e.kind == InputEvent::Kind::PointerUp)
                open.erase(it);
        }
    }
    return strokes;
}

std::string Replayed(const engine::InputReplayer& replay, std::uint32_t seed, float pixels,
                     std::mt19937& random) {
    engine::ReplayHeader header = replay.header();
    header.seed = seed;
    const auto& events = replay.events();
    std::vector<Vector2> offset(events.size());
    if (pixels > 0.0f) {
        const float radius =
            pixels * static_cast<float>(std::max(1, header.screenWidth)) / REFERENCE_WIDTH;
        // Each stroke: the events from a finger's down to its up share one straight-line blend
        // of two random offsets, so the stroke stays a stroke, moved and turned a little.
        for (std::size_t begin = 0; begin < events.size(); ++begin) {
            if (events[begin].event.kind != InputEvent::Kind::PointerDown)
                continue;
            const int finger = events[begin].event.fingerId;
            std::vector<std::size_t> members;
            for (std::size_t i = begin; i < events.size(); ++i) {
                const InputEvent& e = events[i].event;
                if (!IsPointer(e.kind) || e.fingerId != finger)
                    continue;
                if (i != begin && e.kind == InputEvent::Kind::PointerDown)
                    break;
                members.push_back(i);
                if (e.kind == InputEvent::Kind::PointerUp)
                    break;
            }
            // By point, not by event: an up where the last move ended keeps that point where
            // the move put it, so no sliver of a segment is added.
            std::vector<int> point(members.size(), 0);
            for (std::size_t k = 1; k < members.size(); ++k) {
                const InputEvent& e = events[members[k]].event;
                const InputEvent& p = events[members[k - 1]].event;
                point[k] = point[k - 1] + (e.x != p.x || e.y != p.y ? 1 : 0);
            }
            const Vector2 a = InDisc(random, radius), b = InDisc(random, radius);
            for (std::size_t k = 0; k < members.size(); ++k) {
                const float t = point.back() > 0 ? static_cast<float>(point[k]) /
                                                       static_cast<float>(point.back())
                                                 : 0.0f;
                offset[members[k]] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
        }
    }
    // Offsets are in pixels of the recording's screen; a point given in world units moves by
    // what those pixels are worth at 1080 wide.
    const float toWorld = REFERENCE_WIDTH / static_cast<float>(std::max(1, header.screenWidth)) /
                          REFERENCE_PIXELS_PER_UNIT;
    std::string out = InputRecorder::HeaderLine(header) + "\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        InputEvent e = events[i].event;
        const bool world = events[i].world;
        if (IsPointer(e.kind)) {
            e.x += world ? offset[i].x * toWorld : offset[i].x;
            e.y += world ? offset[i].y * toWorld : offset[i].y;
        }
        std::string line = InputRecorder::EventLine(events[i].frame, e);
        // An event in other units than the header's says so itself, as it did in the original.
        if (IsPointer(e.kind) && world != header.worldUnits)
            line.insert(line.size() - 1, world ? R"(,"units":"world")" : R"(,"units":"pixels")");
        out += line + "\n";
    }
    return out;
}

Stroke RandomStroke(std::mt19937& random, int width, int height, int points,
                    const StrokeArea& area) {
    std::uniform_real_distribution<float> x(area.left * static_cast<float>(width),
                                            area.right * static_cast<float>(width));
    std::uniform_real_distribution<float> y(area.top * static_cast<float>(height),
                                            area.bottom * static_cast<float>(height));
    const Vector2 a{x(random), y(random)}, b{x(random), y(random)};
    Stroke stroke;
    const int n = std::max(2, points);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        stroke.points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    return stroke;
}

Vector2 ClampToArea(Vector2 p, int width, int height, const StrokeArea& area) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {std::clamp(p.x, area.left * w, area.right * w),
            std::clamp(p.y, area.top * h, area.bottom * h)};
}

}  // namespace app
