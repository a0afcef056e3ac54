/*
 * Edits a stage as JSON and keeps a live object built from that JSON in the scene. An edit copies
 * the document's JSON, changes the copy and hands it to Apply, which parses it, stores it as an
 * undo step and replaces the live object; undo and redo go through Rebuild instead. Entries are
 * addressed by JSON pointer text such as "/children/2/children/0", so inserting or removing an
 * entry shifts the addresses of the siblings after it. World poses are worked out from the JSON,
 * while area corners and range checks read the live object, which must therefore match the
 * document. Update turns keys and mouse into tool changes and calls to PointerDown, PointerDrag
 * and PointerUp, which share the drag state and the selection.
 */
#include "game/devtools/StageEditor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugPainter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/CharacterManager.h"
#include "game/devtools/StageTableRows.h"
#include "game/drawing/LineFactory.h"
#include "game/stage/StageCheck.h"
#include "game/stage/StageRanges.h"

using engine::Vector2;
using Json = StageEditor::Json;

namespace {

// Radians per degree: multiply by it before cos and sin, divide an atan2 result by it to get
// degrees.
constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
// The sprite of a wall is drawn at this scale (as the shipped walls are), so its size is the
// wall's in world units divided by it.
constexpr double BRICK_SCALE = 0.4;
// Where a duplicate lands from its original.
constexpr float DUPLICATE_OFFSET = 0.25f;

// Numbers the editor writes keep four decimals, so a file stays readable.
double Tidy(double v) {
    // 0.123456 becomes 1234.56, rounds to 1235 and is written as 0.1235.
    double r = std::round(v * 10000.0) / 10000.0;
    // Negative zero compares equal to 0.0, so a tiny negative value that rounds away is written as
    // 0.0 and not as -0.0.
    return r == 0.0 ? 0.0 : r;
}
// The stage's controller names the group of lines the player may erase, once.
void NameErasableGroup(Json& stage, const std::string& groupName) {
    // A controller that already has an erasableLine keeps it, whatever group it names, so adding a
    // second line changes nothing here.
    for (Json& c : stage["components"])
        if (c.value("type", std::string()) == "StageManager" && !c.contains("erasableLine"))
            c["erasableLine"] = Json{{"ref", groupName}};
}
// The floats widen to double before the rounding, so 0.1f is written as 0.1 and not as
// 0.10000000149.
Json Point(Vector2 p) {
    return Json::array({Tidy(p.x), Tidy(p.y)});
}
// Anything but a list starting with two numbers reads as (0, 0), and numbers after the second are
// ignored. Callers that must keep a third number have to copy it themselves, as Move does.
Vector2 ReadPoint(const Json& j) {
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<float>(), j[1].get<float>()};
    return {};
}
// Turns counterclockwise about the origin: (1, 0) by 90 degrees gives (0, 1).
Vector2 Turned(Vector2 v, float degrees) {
    const float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Projects p on the line through a and b and clamps the result to the segment. For p (3, 4), a (0,
// 0) and b (2, 0), t is 6 / 4 = 1.5, clamped to 1, so the distance is measured to b. A segment of
// no length takes t = 0 and gives the distance to a instead of dividing by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    float t = len2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Magnitude();
}

// A 2D placement with its rotation in degrees. Apply scales first, then turns, then shifts;
// Unapply undoes these in reverse order, and changing the order in one means changing it in the
// other.
struct Pose {
    Vector2 position{};
    float rotation = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    Vector2 Apply(Vector2 local) const {
        return position + Turned({local.x * scale.x, local.y * scale.y}, rotation);
    }
    Vector2 Unapply(Vector2 world) const {
        Vector2 v = Turned(world - position, -rotation);
        // An axis with scale 0 cannot be undone; its value passes through undivided, so that no
        // infinity reaches the JSON.
        return {scale.x != 0.0f ? v.x / scale.x : v.x, scale.y != 0.0f ? v.y / scale.y : v.y};
    }
};
Pose LocalPose(const Json& entry) {
    Pose pose;
    if (auto it = entry.find("position"); it != entry.end())
        pose.position = ReadPoint(*it);
    if (auto it = entry.find("rotation"); it != entry.end() && it->is_number())
        pose.rotation = it->get<float>();
    if (auto it = entry.find("scale"); it != entry.end()) {
        if (it->is_number())
            pose.scale = {it->get<float>(), it->get<float>()};
        else
            pose.scale = ReadPoint(*it);
    }
    return pose;
}
// Rotations add and scales multiply axis by axis. This is exact when the parent's scale is the
// same on both axes or the child is not turned; otherwise the true result would hold a shear,
// which a Pose has no field for.
Pose Compose(const Pose& parent, const Pose& local) {
    return {parent.Apply(local.position),
            parent.rotation + local.rotation,
            {parent.scale.x * local.scale.x, parent.scale.y * local.scale.y}};
}

// The pose of the entry's parent in the world, and the entry itself.
Pose ParentPose(const Json& root, const std::string& entry) {
    Pose pose;
    const Json* at = &root;
    std::string rest = entry;
    // Each step is "/children/N": the parent's pose stops before the last one.
    std::vector<std::string> tokens;
    // Splits the address at its slashes: "/children/2/children/0" gives children, 2, children, 0.
    // The loop below then takes only the first pair, since 0 + 2 < 4 but 2 + 2 is not, and returns
    // the pose of child 2.
    for (std::size_t i = 0; i < rest.size();) {
        std::size_t next = rest.find('/', i + 1);
        tokens.push_back(
            rest.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1));
        i = next == std::string::npos ? rest.size() : next;
    }
    // The root sits at the origin in the stage editor's world (as in the game).
    for (std::size_t i = 0; i + 2 < tokens.size(); i += 2) {
        // The lookup does not test that the child exists, so the address must have been checked
        // against this same JSON before the call.
        at = &(*at)["children"][std::stoul(tokens[i + 1])];
        pose = Compose(pose, LocalPose(*at));
    }
    return pose;
}

// True when one component has one of the types, compared as whole names. Components that are not
// objects or have no type text are passed over.
bool HasComponent(const Json& entry, std::initializer_list<std::string_view> types) {
    auto it = entry.find("components");
    if (it == entry.end() || !it->is_array())
        return false;
    for (const Json& c : *it)
        if (c.is_object() && c.contains("type") && c["type"].is_string())
            for (std::string_view t : types)
                if (c["type"].get<std::string>() == t)
                    return true;
    return false;
}

// Point lists written in the entry's own space (lines and shipped walls): the fields that hold
// them, in every component.
constexpr const char* POINT_FIELDS[] = {"points", "positions", "pointList"};

// The first point list of an entry, for entries placed by their points rather than a position.
const Json* FirstPoints(const Json& entry) {
    // Components are searched in order, and within one the fields in the order of POINT_FIELDS.
    // The result points into the entry and is good only until that entry is changed.
    auto it = entry.find("components");
    if (it == entry.end() || !it->is_array())
        return nullptr;
    for (const Json& c : *it)
        for (const char* f : POINT_FIELDS)
            if (c.is_object() && c.contains(f) && c[f].is_array() && !c[f].empty())
                return &c[f];
    return nullptr;
}
// Such an entry has no position to edit: Move, Rotate, StretchWall and Duplicate rewrite its
// points instead, and WorldPosition takes their mean. A position or a template on the entry rules
// this out, even if it holds points.
bool PlacedByPoints(const Json& entry) {
    return !entry.contains("position") && !entry.contains("template") && FirstPoints(entry);
}
// Maps every point of every point list of the entry.
template <typename F>
void MapPoints(Json& entry, F f) {
    // The same points can stand in the renderer, the collider and the line component at once.
    // Changing all of the lists together keeps what is drawn and what collides on each other.
    for (Json& c : entry["components"])
        for (const char* field : POINT_FIELDS)
            if (c.is_object() && c.contains(field) && c[field].is_array())
                for (Json& p : c[field])
                    p = Point(f(ReadPoint(p)));
}

// The wall is built lying along x around its own middle, then placed by position and rotation.
// From (0, 0) to (3, 4) with thickness 0.2 it gets position (1.5, 2), rotation 53.1301, points at
// x -2.5 and 2.5, edgeRadius 0.1 and a sprite size of 12.5 by 0.5. The first point belongs to from
// and the second to to, which WallEnds and StretchWall count on.
Json WallEntry(const std::string& name, Vector2 from, Vector2 to, float thickness) {
    const Vector2 mid = (from + to) * 0.5f;
    const Vector2 d = to - from;
    const double length = d.Magnitude();
    const double angle = std::atan2(d.y, d.x) / DEG;
    Json entry = Json::object();
    entry["name"] = name;
    entry["position"] = Point(mid);
    entry["rotation"] = Tidy(angle);
    entry["components"] =
        Json::array({Json{{"type", "EdgeCollider2D"},
                          {"points", Json::array({Json::array({Tidy(-length / 2), 0.0}),
                                                  Json::array({Tidy(length / 2), 0.0})})},
                          {"edgeRadius", Tidy(thickness / 2.0)}}});
    // StretchWall finds this child by the name Bricks and resizes its sprite, so the name here and
    // there must stay the same. The size is divided by the child's scale because that scale
    // multiplies it again when drawn.
    entry["children"] = Json::array({Json{
        {"name", "Bricks"},
        {"scale", BRICK_SCALE},
        {"components", Json::array({Json{{"type", "SpriteRenderer"},
                                         {"atlas", "Image/Obstacles/Obstacles.json"},
                                         {"sprite", "Wall"},
                                         {"tiled", true},
                                         {"size", Json::array({Tidy(length / BRICK_SCALE),
                                                               Tidy(thickness / BRICK_SCALE)})},
                                         {"sortingOrder", 3}}})}}});
    return entry;
}

// The pen whose look pre-drawn lines take (an eraser map restyles them with the player's pen).
constexpr const char* PENCIL_LINE = "Prefabs/Line/Line_Pen_00";
constexpr const char* GROUND_ATLAS = "Image/Backgrounds/";

// A JSON pointer to an entry; the stage itself is the root.
Json::json_pointer EntryPointer(const std::string& entry) {
    // The stage becomes the pointer to the whole document. An empty entry, as when nothing is
    // selected, would give the same pointer, which is why callers test for it before they edit or
    // look anything up.
    return Json::json_pointer(entry == StageEditor::STAGE ? std::string() : entry);
}

// The pointer's path as the game's pencil samples it: a point once the pointer is more than
// POINT_MIN_OFFSET from the last one, long moves filled in POINT_MAX_OFFSET apart, a new line
// once one holds its chain length, starting where the last ended.
std::vector<std::vector<Vector2>> Sampled(const std::vector<Vector2>& path) {
    std::vector<std::vector<Vector2>> lines;
    if (path.empty())
        return lines;
    // The first point of the path is only the place distances are measured from; the first line
    // begins with the first point added after it. A tap therefore gives no points, and a single
    // short move gives one.
    lines.emplace_back();
    Vector2 prev = path.front();
    // A full line is closed and the next one opens with prev, so that neighbouring lines share a
    // point and no gap shows. The lambda reads prev by reference, so add must run before prev
    // moves on to the new point.
    auto add = [&](Vector2 p, int limit) {
        if (static_cast<int>(lines.back().size()) >= limit) {
            lines.emplace_back();
            lines.back().push_back(prev);
        }
        lines.back().push_back(p);
    };
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vector2 p = path[i];
        // Points too close to the last one are dropped and prev stays, so slow movement adds up
        // until it is far enough. The second test is written as a negated <= so that a distance
        // that is not a number is dropped too, along with jumps beyond MAX_FILL_DISTANCE.
        float d = Vector2::Distance(p, prev);
        if (d <= LineFactory::POINT_MIN_OFFSET || !(d <= LineFactory::MAX_FILL_DISTANCE))
            continue;
        // The distance is at most MAX_FILL_DISTANCE here and each fill covers POINT_MAX_OFFSET of
        // it, so this many fills are enough. The bound also ends the loop if rounding keeps the
        // distance from shrinking.
        constexpr int MAX_FILLS =
            static_cast<int>(LineFactory::MAX_FILL_DISTANCE / LineFactory::POINT_MAX_OFFSET) + 1;
        for (int fills = 0; d > LineFactory::POINT_MAX_OFFSET && fills < MAX_FILLS; ++fills) {
            const Vector2 q = prev + (p - prev).Normalized() * LineFactory::POINT_MAX_OFFSET;
            // Fill points and the pointer's own points have separate limits for when a line counts
            // as full: CHAIN_FILL_POINTS here, CHAIN_POINTS below.
            add(q, LineFactory::CHAIN_FILL_POINTS);
            prev = q;
            d = Vector2::Distance(p, q);
        }
        // The pointer's own point ends each step, even when the last fill came closer to it than
        // POINT_MIN_OFFSET.
        add(p, LineFactory::CHAIN_POINTS);
        prev = p;
    }
    // One point makes no line. Dropping such lines can leave the result empty, which AddPencilLine
    // reports as a tap.
    std::erase_if(lines, [](const std::vector<Vector2>& l) { return l.size() < 2; });
    return lines;
}

// The components of the pencil's line template, as its file writes them.
Json PencilComponents() {
    // The file is read through StageDocument so that its keys keep their order and leading comment
    // lines are accepted. A file that is not found, does not parse or holds no component list
    // leads to the plain line at the end.
    std::string text;
    if (auto file = engine::Resources::TemplateFile(PENCIL_LINE); file) {
        std::ifstream in(file.value(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto doc = StageDocument::Parse(text, std::string(PENCIL_LINE) + ".json");
    if (doc && doc->json().contains("components") && doc->json()["components"].is_array())
        return doc->json()["components"];
    // Without the pen's template: a plain white line as wide as the pencil's.
    return Json::array(
        {Json{{"type", "LineRenderer"},
              {"widthCurve", Json::array({Json::array({0, 0.08}), Json::array({1, 0.08})})},
              {"sortingOrder", 3}},
         Json{{"type", "EdgeCollider2D"}}, Json{{"type", "Line"}}});
}

}  // namespace

// Rounds each axis to the nearest multiple of GRID, or returns the point as it is while snap is
// off, so callers need not test snap first.
Vector2 StageEditor::Snapped(Vector2 p) const {
    if (!snap)
        return p;
    return {std::round(p.x / GRID) * GRID, std::round(p.y / GRID) * GRID};
}

// Each message replaces the one before. Where a method calls others that speak, its own last call
// decides what is shown.
void StageEditor::Say(std::string text, bool error) {
    message = std::move(text);
    messageIsError = error;
}

// Makes the character catalogue if there is none, lists the obstacle templates and builds the live
// stage. The catalogue has to come before Rebuild, since instantiating the stage already needs it.
// The palette is cleared first, so a second call does not list templates twice.
bool StageEditor::Open() {
    // The stage's spawners make their runners as the stage is made: they take the game's own
    // character catalogue, as the game's scene lists it.
    if (!CharacterManager::IsInstance()) {
        std::string text;
        if (auto file = engine::Resources::TemplateFile("Scene/Main"); file) {
            std::ifstream in(file.value(), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Parsed without exceptions and with comments allowed: bad or empty text gives a discarded
        // value, which fails is_object and so skips the search.
        const Json main = Json::parse(text, nullptr, false, true);
        if (main.is_object() && main.contains("children") && main["children"].is_array())
            for (const Json& child : main["children"])
                if (child.is_object() && child.value("name", std::string()) == "CharacterManager")
                    if (auto t = engine::Template::TryParse(child.dump(), "Scene/Main.json"); t)
                        engine::Instantiate(*t.value());
        // Tested again because the steps above fail without a word: the file, the child or its
        // template may each be missing or unusable.
        if (!CharacterManager::IsInstance()) {
            Say("the game's scene has no character catalogue", true);
            return false;
        }
    }
    palette.clear();
    // Errors go to ec instead of being thrown, so a folder that cannot be read leaves the palette
    // empty and the stage still opens.
    std::error_code ec;
    const auto folder = engine::Resources::Root() / "Prefabs" / "Obstacle";
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json")
            palette.push_back("Prefabs/Obstacle/" + it->path().stem().string());
    // A directory is listed in no fixed order; sorting makes paletteIndex step through the
    // templates the same way each time.
    std::sort(palette.begin(), palette.end());
    return Rebuild();
}

// Builds the live stage from the document as it stands, with no undo step. Parsing comes before
// the old stage is destroyed, so JSON that is refused leaves the old one in place.
bool StageEditor::Rebuild() {
    auto parsed = engine::Template::TryParse(doc.json().dump(), doc.source());
    if (!parsed) {
        Say(parsed.error(), true);
        return false;
    }
    if (stage_)
        scene().DestroyImmediate(stage_);
    // The old stage is gone by now, so pointers to its objects must not be held across a Rebuild
    // or an Apply; LiveObject looks them up anew.
    stage_ = engine::Instantiate(*parsed.value(), holder);
    return stage_ != nullptr;
}

// Walks the JSON and the live tree side by side. The JSON of a placed template does not list the
// template's own children, so an index in the JSON can differ from the one in the scene. Returns
// null for an address that the document or the live stage does not hold.
engine::Object* StageEditor::LiveObject(const std::string& entry) const {
    if (entry == STAGE)
        return stage_;
    if (entry.empty() || !stage_ || !doc.json().contains(Json::json_pointer(entry)))
        return nullptr;
    engine::Object* live = stage_;
    const Json* at = &doc.json();
    std::size_t i = 0;
    // Each step is "/children/N"; the children an entry adds to a placed template come after
    // the template's own.
    while (i < entry.size()) {
        // number is where the digits start and end is the slash after them. In
        // "/children/12/children/0" they are 10 and 12, which gives index 12. For the last step
        // end is npos, and substr stops at the end of the text.
        const std::size_t number = entry.find('/', i + 1) + 1;
        const std::size_t end = entry.find('/', number);
        const std::size_t index = std::stoul(entry.substr(number, end - number));
        const Json& children = (*at)["children"];
        const std::size_t count = static_cast<std::size_t>(live->childCount());
        // With five live children of which the entry's JSON adds two, the first three are the
        // template's own, so JSON child 0 is live child 3. An entry without a template has no such
        // shift.
        const std::size_t own =
            children.size() <= count && at->contains("template") ? count - children.size() : 0;
        if (own + index >= count)
            return nullptr;
        live = live->GetChild(static_cast<int>(own + index));
        at = &children[index];
        i = end == std::string::npos ? entry.size() : end;
    }
    return live;
}

// The one way an edit reaches the document. The JSON is parsed first, so a refused edit changes
// neither the document nor the live stage, and what is used to word both outcomes.
bool StageEditor::Apply(Json next, const std::string& what) {
    auto parsed = engine::Template::TryParse(next.dump(), doc.source());
    if (!parsed) {
        Say(what + " refused: " + parsed.error(), true);
        return false;
    }
    // Within a drag or a gesture the first edit makes an undo step and later ones amend it, so one
    // Undo takes back the whole drag. dragChanged_ tells the two apart and must be false when a
    // gesture starts.
    const bool inGesture = drag_ != Drag::None || gesture_;
    if (inGesture && dragChanged_)
        doc.Amend(std::move(next));
    else
        doc.Change(std::move(next));
    if (inGesture)
        dragChanged_ = true;
    if (stage_)
        scene().DestroyImmediate(stage_);
    stage_ = engine::Instantiate(*parsed.value(), holder);
    Say(what, false);
    return true;
}

// Finds the first child of the root with this name that is not a placed template, or appends an
// empty one. The result always has a children list, which UniqueName relies on. It refers into
// root: adding another child or key to root can move it, so callers finish with the group first.
Json& StageEditor::GroupNamed(Json& root, const std::string& name) {
    // A missing key is created as null by this lookup and then turned into a list below.
    Json& children = root["children"];
    if (!children.is_array())
        children = Json::array();
    for (Json& c : children)
        if (c.is_object() && c.value("name", std::string()) == name && !c.contains("template")) {
            if (!c.contains("children") || !c["children"].is_array())
                c["children"] = Json::array();
            return c;
        }
    children.push_back(Json{{"name", name}, {"children", Json::array()}});
    return children.back();
}

// Numbers start at 01 and the first free one is taken: with Wall01 and Wall03 in the group the
// answer is Wall02. Past 99 the number simply grows to three digits. Only the group's direct
// children are compared.
std::string StageEditor::UniqueName(const Json& group, const std::string& base) const {
    auto taken = [&](const std::string& name) {
        for (const Json& c : group["children"])
            if (c.is_object() && c.value("name", std::string()) == name)
                return true;
        return false;
    };
    for (int i = 1;; ++i) {
        std::string name = fmt::format("{}{:02}", base, i);
        if (!taken(name))
            return name;
    }
}

bool StageEditor::AddWall(Vector2 from, Vector2 to, float thickness) {
    from = Snapped(from);
    to = Snapped(to);
    // Measured after snapping, since two different points can snap to the same grid point and
    // would leave a wall of no length.
    if ((to - from).Magnitude() < GRID) {
        Say("a wall needs two ends apart", true);
        return false;
    }
    Json next = doc.json();
    Json& group = GroupNamed(next, "Walls");
    const std::string name = UniqueName(group, "Wall");
    group["children"].push_back(WallEntry(name, from, to, thickness));
    return Apply(std::move(next), "added " + name);
}

// The spawner carries its component itself instead of placing a template, so SetField changes
// these starting values in the entry's component list and not through overrides.
bool StageEditor::AddSpawner(Vector2 at) {
    Json next = doc.json();
    Json& group = GroupNamed(next, "Spawners");
    const std::string name = UniqueName(group, "Spawner");
    group["children"].push_back(
        Json{{"name", name},
             {"position", Point(Snapped(at))},
             {"components", Json::array({Json{{"type", "SpawnManager"},
                                              {"SpawnData", Json::array({{{"CreateCount", 10}}})},
                                              {"StartDelay", 0.5},
                                              {"Delay", 0.12},
                                              {"CreateWide", 0.35}}})}});
    return Apply(std::move(next), "added " + name);
}

bool StageEditor::AddObstacle(const std::string& templatePath, Vector2 at) {
    Json next = doc.json();
    Json& group = GroupNamed(next, "Objects");
    // "Prefabs/Obstacle/Goal" gives Goal, and so the name Goal01. A path without a slash is used
    // whole, because npos + 1 wraps to 0.
    const std::string base = templatePath.substr(templatePath.rfind('/') + 1);
    const std::string name = UniqueName(group, base);
    group["children"].push_back(
        Json{{"template", templatePath}, {"name", name}, {"position", Point(Snapped(at))}});
    return Apply(std::move(next), "added " + name);
}

// Adds one line through exactly the given points, snapped if snap is on; AddPencilLine is the one
// that samples a stroke. The entry gets no position, so the later edits treat it as placed by its
// points.
bool StageEditor::AddLine(const std::vector<Vector2>& points, bool erasable) {
    if (points.size() < 2) {
        Say("a line needs two points", true);
        return false;
    }
    Json list = Json::array();
    for (Vector2 p : points)
        list.push_back(Point(snap ? Snapped(p) : p));
    Json next = doc.json();
    const std::string groupName = erasable ? "ErasableLines" : "Lines";
    Json& group = GroupNamed(next, groupName);
    const std::string name = UniqueName(group, erasable ? "Line" : "Ramp");
    Json entry = Json::object();
    entry["name"] = name;
    if (erasable)
        entry["tag"] = "Line";
    // The drawn line and the collider share one list, and the Line component below takes the same
    // one for an erasable line.
    Json components = Json::array(
        {Json{{"type", "LineRenderer"},
              {"positions", list},
              {"widthCurve", Json::array({Json::array({0, 0.1}), Json::array({1, 0.1})})},
              {"sortingOrder", 2}},
         Json{{"type", "EdgeCollider2D"}, {"points", list}, {"edgeRadius", 0.05}}});
    if (erasable)
        components.push_back(Json{{"type", "Line"}, {"pointList", list}});
    entry["components"] = std::move(components);
    group["children"].push_back(std::move(entry));
    // Runs after the last use of group: it may add a key to the root, and an ordered_json object
    // can move its values when it grows.
    if (erasable)
        NameErasableGroup(next, groupName);
    return Apply(std::move(next), "added " + name);
}

// Gives the lines AddPencilLine would make of this path, without changing the document.
std::vector<std::vector<Vector2>> StageEditor::PencilStrokes(const std::vector<Vector2>& path) {
    return Sampled(path);
}

// Samples the stroke and adds each resulting line as its own entry, all in one Apply, so a long
// stroke is still a single undo step.
bool StageEditor::AddPencilLine(const std::vector<Vector2>& path, bool erasable) {
    const std::vector<std::vector<Vector2>> lines = Sampled(path);
    if (lines.empty()) {
        Say("a line needs a stroke longer than a tap", true);
        return false;
    }
    Json next = doc.json();
    const std::string groupName = erasable ? "ErasableLines" : "Lines";
    Json& group = GroupNamed(next, groupName);
    const Json pen = PencilComponents();
    std::string first;
    for (const std::vector<Vector2>& line : lines) {
        Json list = Json::array();
        // Three decimals here, not the four of Point. Adding 0.0 turns a negative zero into a
        // plain one.
        for (Vector2 p : line)
            list.push_back(Json::array({std::round(p.x * 1000.0) / 1000.0 + 0.0,
                                        std::round(p.y * 1000.0) / 1000.0 + 0.0}));
        // Asked again for each line, after the one before has been added to the group, so that the
        // lines of one stroke get different names.
        const std::string name = UniqueName(group, erasable ? "Line" : "Ramp");
        if (first.empty())
            first = name;
        Json entry = Json::object();
        entry["name"] = name;
        // Only the player's lines, and the erasable ones, are the eraser's.
        if (erasable)
            entry["tag"] = "Line";
        Json components = Json::array();
        for (const Json& c : pen) {
            const std::string type = c.value("type", std::string());
            if (type == "Line" && !erasable)
                continue;
            // Each component keeps the pen's settings and takes the points under the field its
            // type reads. Components of other types are copied unchanged.
            Json made = c;
            if (type == "LineRenderer")
                made["positions"] = list;
            else if (type == "EdgeCollider2D")
                made["points"] = list;
            else if (type == "Line")
                made["pointList"] = list;
            components.push_back(std::move(made));
        }
        entry["components"] = std::move(components);
        group["children"].push_back(std::move(entry));
    }
    if (erasable)
        NameErasableGroup(next, groupName);
    return Apply(std::move(next), lines.size() == 1
                                      ? "drew " + first
                                      : fmt::format("drew {} (in {} lines)", first, lines.size()));
}

// The target is a world position and is snapped before it is turned into the parent's space. It
// means the entry's position or, for an entry placed by points, the mean of its points.
bool StageEditor::Move(const std::string& entry, Vector2 to) {
    if (entry == STAGE)
        return false;
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    Json next = doc.json();
    Json& e = next[ptr];
    to = Snapped(to);
    if (PlacedByPoints(e)) {
        const Vector2 delta = to - WorldPosition(entry);
        const Pose parent = ParentPose(next, entry);
        // A shift has no place of its own, so it is converted as the difference of two converted
        // points. The parent's position cancels out, and its rotation and scale remain.
        const Vector2 local =
            parent.Unapply(parent.position + delta) - parent.Unapply(parent.position);
        MapPoints(e, [&](Vector2 p) { return p + local; });
    } else {
        const Pose parent = ParentPose(next, entry);
        Vector2 local = parent.Unapply(to);
        Json position = Point(local);
        // A third number in the position is carried over, since Point writes only two.
        if (e.contains("position") && e["position"].is_array() && e["position"].size() == 3)
            position.push_back(e["position"][2]);
        e["position"] = position;
    }
    // The arguments may be evaluated in either order. e can still be read after the move, because
    // the move hands over the storage the entry lies in; this would not hold for the root itself,
    // which was turned away above.
    return Apply(std::move(next), "moved " + e.value("name", entry));
}

// The angle is the wanted rotation in the world, not an amount to add. With snap on it is rounded
// to whole degrees.
bool StageEditor::Rotate(const std::string& entry, float degrees) {
    if (entry == STAGE)
        return false;
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    Json next = doc.json();
    Json& e = next[ptr];
    if (snap)
        degrees = std::round(degrees);
    if (PlacedByPoints(e)) {
        // Points have no stored angle, so they are turned by the difference from the present one,
        // about their mean as seen in the parent's space. Turning about the mean leaves
        // WorldPosition where it was.
        const Vector2 centre = ParentPose(next, entry).Unapply(WorldPosition(entry));
        const float by = degrees - WorldRotation(entry);
        MapPoints(e, [&](Vector2 p) { return centre + Turned(p - centre, by); });
    } else {
        // Under a parent turned by 30 degrees, a wanted 90 is written as 60.
        e["rotation"] = Tidy(degrees - ParentPose(next, entry).rotation);
    }
    return Apply(std::move(next), "turned " + e.value("name", entry));
}

// Both ends are world positions. Ends less than GRID apart are refused without a message, as a
// drag can pass through such places.
bool StageEditor::StretchWall(const std::string& entry, Vector2 from, Vector2 to) {
    if (entry == STAGE)
        return false;
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    from = Snapped(from);
    to = Snapped(to);
    if ((to - from).Magnitude() < GRID)
        return false;
    Json next = doc.json();
    Json& e = next[ptr];
    const Pose parent = ParentPose(next, entry);
    if (PlacedByPoints(e)) {
        // The list is expected in the first component. If it is not there, the lookup creates an
        // empty value of size 0 and the call ends; that happens in the copy, which is then thrown
        // away.
        Json& points = e["components"][0]["points"];
        if (points.size() != 2)
            return false;
        points[0] = Point(parent.Unapply(from));
        points[1] = Point(parent.Unapply(to));
    } else {
        // The thickness is not stored as such: it is twice the collider's edgeRadius. Without one
        // the default is used.
        float thickness = WALL_THICKNESS;
        for (const Json& c : e["components"])
            if (c.value("type", std::string()) == "EdgeCollider2D" && c.contains("edgeRadius"))
                thickness = c["edgeRadius"].get<float>() * 2.0f;
        // A complete wall is built for its numbers alone. Only position, rotation, points and
        // sprite size are copied over, so everything else set on the entry survives the stretch.
        Json wall = WallEntry(e.value("name", std::string("Wall")), parent.Unapply(from),
                              parent.Unapply(to), thickness);
        e["position"] = wall["position"];
        e["rotation"] = wall["rotation"];
        for (Json& c : e["components"])
            if (c.value("type", std::string()) == "EdgeCollider2D")
                c["points"] = wall["components"][0]["points"];
        for (Json& child : e["children"])
            if (child.value("name", std::string()) == "Bricks")
                for (Json& c : child["components"])
                    if (c.value("type", std::string()) == "SpriteRenderer")
                        c["size"] = wall["children"][0]["components"][0]["size"];
    }
    return Apply(std::move(next), "stretched " + e.value("name", entry));
}

bool StageEditor::Delete(const std::string& entry) {
    if (entry == STAGE)
        return false;
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    Json next = doc.json();
    // Read before the erase, as the pointer then leads to the next sibling or to nothing.
    const std::string name = next[ptr].value("name", entry);
    next[ptr.parent_pointer()].erase(std::stoul(ptr.back()));
    if (!Apply(std::move(next), "deleted " + name))
        return false;
    // The selection is an address, and the entries after the removed one have moved up: the old
    // child 2 is now child 1.
    selected.clear();
    return true;
}

bool StageEditor::Duplicate(const std::string& entry) {
    if (entry == STAGE)
        return false;
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    Json next = doc.json();
    Json copy = next[ptr];
    Json& list = next[ptr.parent_pointer()];
    const std::size_t index = std::stoul(ptr.back());
    // The group holding the copy, for a fresh name.
    const Json siblings = Json{{"children", list}};
    std::string base = copy.value("name", std::string("Object"));
    // Takes the number off the end so that a copy of Wall03 becomes the next free Wall and not
    // Wall0301. A name made only of digits falls back to Object.
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())))
        base.pop_back();
    copy["name"] = UniqueName(siblings, base.empty() ? "Object" : base);
    const Vector2 offset{DUPLICATE_OFFSET, -DUPLICATE_OFFSET};
    if (PlacedByPoints(copy))
        MapPoints(copy, [&](Vector2 p) { return p + offset; });
    else
        copy["position"] = Point(LocalPose(copy).position + offset);
    // Taken before copy is moved into the list, after which it can no longer be read.
    const std::string name = copy["name"];
    // Placed directly after the original, which pushes later siblings back by one.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
    if (!Apply(std::move(next), "duplicated as " + name))
        return false;
    // The copy sits one past the original, so the selection moves to it and a following edit acts
    // on the copy.
    selected = ptr.parent_pointer().to_string() + "/" + std::to_string(index + 1);
    return true;
}

// Lets a caller fold several edits into one undo step without a pointer drag. Clearing
// dragChanged_ makes the first of them open a new step; without EndGesture, edits that follow
// would go on amending that step.
void StageEditor::BeginGesture() {
    gesture_ = true;
    dragChanged_ = false;
}

void StageEditor::EndGesture() {
    gesture_ = false;
    dragChanged_ = false;
}

// The result points into the document and must be fetched again after an edit, an undo or a redo,
// since these replace the JSON.
const Json* StageEditor::EntryJson(const std::string& entry) const {
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return nullptr;
    return &doc.json()[ptr];
}

// Gives the world position of the corner at offset plus half the size of the entry's box: offset
// (0, 0) and size (2, 1) give (1, 0.5) before the transform. It is read from the live object
// because the box may come from a placed template, whose content the document does not hold.
// corner is set only when the result is true.
bool StageEditor::AreaCorner(const std::string& entry, Vector2& corner) const {
    const Json* e = EntryJson(entry);
    if (!e || entry == STAGE || PlacedByPoints(*e))
        return false;
    const engine::Object* live = LiveObject(entry);
    const auto* box = live ? live->GetComponentInChildren<engine::BoxCollider2D>(true) : nullptr;
    if (!box)
        return false;
    const engine::Vector3 w = box->transform().TransformPoint(
        {box->offset.x + box->size.x * 0.5f, box->offset.y + box->size.y * 0.5f, 0.0f});
    corner = {w.x, w.y};
    return true;
}

// Scales the entry so that its box corner lands on the given world point. The entry's position
// stays fixed, so the rest of the box grows or shrinks about it.
bool StageEditor::ScaleArea(const std::string& entry, Vector2 corner) {
    Vector2 now;
    if (!AreaCorner(entry, now))
        return false;
    Json next = doc.json();
    Json& e = next[EntryPointer(entry)];
    const Pose parent = ParentPose(next, entry);
    const Pose local = LocalPose(e);
    const Pose pose = Compose(parent, local);
    // The corner in the entry's own frame before its scale: where it was, and where it goes.
    const Vector2 was = Turned(now - pose.position, -pose.rotation);
    const Vector2 to = Turned(Snapped(corner) - pose.position, -pose.rotation);
    // A corner level with the entry's position on either axis gives nothing to divide by, so no
    // factor can be found.
    if (std::abs(was.x) < 1e-4f || std::abs(was.y) < 1e-4f)
        return false;
    // If the corner was 1 away at scale 2 and should be 1.5 away, the new scale is 1.5 / 1 * 2 =
    // 3. Dragging past the entry's position would give a negative scale; the lower bound stops it
    // at MIN_AREA_SCALE.
    auto factor = [](float wanted, float had, float scale) {
        return std::max(MIN_AREA_SCALE, wanted / had * scale);
    };
    const double sx = Tidy(factor(to.x, was.x, local.scale.x));
    const double sy = Tidy(factor(to.y, was.y, local.scale.y));
    if (sx == local.scale.x && sy == local.scale.y)
        return false;
    // Equal scales are written as a single number, which LocalPose reads back for both axes.
    e["scale"] = sx == sy ? Json(sx) : Json::array({sx, sy});
    return Apply(std::move(next),
                 fmt::format("scaled {} to {} x {}", e.value("name", entry), sx, sy));
}

std::string StageEditor::Ground() const {
    std::string found;
    // Searches depth first and stops at the first background sprite. A lambda cannot call itself
    // by name, so it is handed to itself as self; the test of found ends the calls still waiting
    // in outer loops.
    auto walk = [&](auto&& self, const Json& entry) -> void {
        if (!found.empty() || !entry.is_object())
            return;
        for (const Json& c : entry.value("components", Json::array()))
            if (c.value("type", std::string()) == "SpriteRenderer" &&
                c.value("atlas", std::string()).starts_with(GROUND_ATLAS)) {
                found = c.value("sprite", std::string());
                return;
            }
        for (const Json& child : entry.value("children", Json::array()))
            self(self, child);
    };
    walk(walk, doc.json());
    return found;
}

// Tries the numbered names one by one, so a gap in the numbers is passed over and does not end the
// list.
std::vector<std::string> StageEditor::Grounds() const {
    std::vector<std::string> out;
    for (int i = 1; i <= MAX_GROUNDS; ++i) {
        const std::string name = fmt::format("Background_{:02}", i);
        std::error_code ec;
        if (std::filesystem::exists(
                engine::Paths::Locate(engine::Resources::Root(), GROUND_ATLAS + name + ".json"),
                ec))
            out.push_back(name);
    }
    return out;
}

// The name is checked against Grounds before anything is touched. Every background sprite in the
// stage is changed, while Ground reports just the first.
bool StageEditor::SetGround(const std::string& ground) {
    const std::vector<std::string> grounds = Grounds();
    if (std::find(grounds.begin(), grounds.end(), ground) == grounds.end()) {
        Say(fmt::format("there is no ground {} (there are {})", ground, grounds.size()), true);
        return false;
    }
    Json next = doc.json();
    int changed = 0;
    auto walk = [&](auto&& self, Json& entry) -> void {
        if (!entry.is_object())
            return;
        if (entry.contains("components") && entry["components"].is_array())
            for (Json& c : entry["components"])
                if (c.value("type", std::string()) == "SpriteRenderer" &&
                    c.value("atlas", std::string()).starts_with(GROUND_ATLAS)) {
                    // The atlas file and the sprite in it carry the same name, so both fields
                    // change together.
                    c["atlas"] = GROUND_ATLAS + ground + ".json";
                    c["sprite"] = ground;
                    ++changed;
                }
        if (entry.contains("children") && entry["children"].is_array())
            for (Json& child : entry["children"])
                self(self, child);
    };
    walk(walk, next);
    if (changed == 0) {
        Say("the stage has no ground to change (a SpriteRenderer drawing Image/Backgrounds/)",
            true);
        return false;
    }
    return Apply(std::move(next), "ground: " + ground);
}

bool StageEditor::Undo() {
    if (!doc.Undo()) {
        Say("nothing to undo", false);
        return false;
    }
    // The earlier JSON may hold other entries at the same addresses, so a kept selection could
    // point at the wrong one.
    selected.clear();
    Rebuild();
    Say(fmt::format("undone ({} more)", doc.undoSteps()), false);
    return true;
}

bool StageEditor::Redo() {
    if (!doc.Redo()) {
        Say("nothing to redo", false);
        return false;
    }
    selected.clear();
    Rebuild();
    Say(fmt::format("redone ({} more)", doc.redoSteps()), false);
    return true;
}

// Sets one field and then tests it on the live stage, taking the edit back if the value is out of
// range. The check needs the instantiated component, so the edit has to be applied before it can
// be judged.
bool StageEditor::SetField(const std::string& entry, const std::string& component,
                           const std::string& field, const Json& value) {
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    const Json before = doc.json();
    // Noted before Apply, which sets dragChanged_ itself. It tells the way back whether this edit
    // opened an undo step or amended an earlier one.
    const bool stepTaken = (drag_ != Drag::None || gesture_) && dragChanged_;
    Json next = doc.json();
    Json& e = next[ptr];
    const std::string name = e.value("name", entry);
    // A placed template's components are not in this document, so the value goes into the entry's
    // overrides. Otherwise the first component of that type in the entry is changed.
    if (e.contains("template")) {
        e["overrides"][component][field] = value;
    } else {
        bool found = false;
        for (Json& c : e["components"])
            if (c.is_object() && c.value("type", std::string()) == component) {
                c[field] = value;
                found = true;
                break;
            }
        if (!found) {
            Say(fmt::format("{} has no {}", name, component), true);
            return false;
        }
    }
    const std::string what = fmt::format("{}: {}.{} = {}", name, component, field, value.dump());
    if (!Apply(std::move(next), what))
        return false;
    if (std::string why = FieldRangeProblem(entry, component, field); !why.empty()) {
        // Back to the value before: within a gesture the step it has already taken stays.
        if (stepTaken)
            doc.Amend(before);
        else
            doc.Revert();
        // If the refused edit was the first of its gesture, its step is gone after Revert, so the
        // next edit must open a new one and not amend the step before the gesture.
        dragChanged_ = stepTaken;
        Rebuild();
        Say(what + " refused: " + why, true);
        return false;
    }
    return true;
}

// Returns the first problem that concerns the field, or an empty text. The live component is
// checked first, then the whole stage.
std::string StageEditor::FieldRangeProblem(const std::string& entry, const std::string& component,
                                           const std::string& field) const {
    if (!stage_)
        return {};
    const std::string key = component + "." + field;
    // Accepts the field's name alone or with its component, and anything inside it:
    // SpawnManager.SpawnData also matches SpawnManager.SpawnData[0].CreateCount. The dot or
    // bracket after the key keeps a longer field name with the same start from matching.
    auto ours = [&](const std::string& named) {
        return named == key || named == field || named.starts_with(key + ".") ||
               named.starts_with(key + "[");
    };
    if (const engine::Object* live = LiveObject(entry)) {
        const auto* type = engine::ComponentRegistry::Global().Find(component);
        for (const auto& c : live->components())
            if (type && engine::ComponentRegistry::Global().FindFor(*c) == type)
                for (const RangeViolation& v : CheckRanges(*c))
                    if (ours(v.field))
                        return v.field + " " + v.message;
    }
    for (const AssetProblem& p : CheckStage(*stage_, doc.source()))
        if (ours(p.field))
            return p.field + " " + p.message;
    return {};
}

// Lists entries in document order, which Pick uses to settle ties. The walk does not go below an
// entry it lists, so the Bricks inside a wall cannot be chosen apart from the wall; plain groups
// are walked through and not listed.
std::vector<std::string> StageEditor::Selectable() const {
    std::vector<std::string> out;
    auto walk = [&](auto&& self, const Json& entry, const std::string& at) -> void {
        auto it = entry.find("children");
        if (it == entry.end() || !it->is_array())
            return;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& child = (*it)[i];
            const std::string ptr = at + "/children/" + std::to_string(i);
            if (!child.is_object())
                continue;
            if (child.contains("template") ||
                HasComponent(child, {"SpawnManager", "EdgeCollider2D", "BoxCollider2D",
                                     "CircleCollider2D", "PolygonCollider2D", "LineRenderer"}))
                out.push_back(ptr);
            else
                self(self, child, ptr);
        }
    };
    walk(walk, doc.json(), "");
    return out;
}

// For an entry placed by points this is their mean, put through the entry's own pose as well as
// the parent's. An address that is not in the document gives (0, 0).
Vector2 StageEditor::WorldPosition(const std::string& entry) const {
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return {};
    const Json& e = doc.json()[ptr];
    const Pose parent = ParentPose(doc.json(), entry);
    if (PlacedByPoints(e)) {
        const Json& points = *FirstPoints(e);
        Vector2 sum{};
        for (const Json& p : points)
            sum += ReadPoint(p);
        return Compose(parent, LocalPose(e)).Apply(sum / static_cast<float>(points.size()));
    }
    return parent.Apply(LocalPose(e).position);
}

// For an entry placed by points this is the direction from the first to the last point: (0, 0) to
// (1, 1) under an unturned parent gives 45.
float StageEditor::WorldRotation(const std::string& entry) const {
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return 0.0f;
    const Json& e = doc.json()[ptr];
    if (PlacedByPoints(e)) {
        const Json& points = *FirstPoints(e);
        const Vector2 d = ReadPoint(points.back()) - ReadPoint(points.front());
        return ParentPose(doc.json(), entry).rotation + std::atan2(d.y, d.x) / DEG;
    }
    return ParentPose(doc.json(), entry).rotation + LocalPose(e).rotation;
}

// Recognises a wall by an edge collider with exactly two points. Drawn lines also have an edge
// collider, so a LineRenderer rules an entry out. from and to are written only when the result is
// true.
bool StageEditor::WallEnds(const std::string& entry, Vector2& from, Vector2& to) const {
    const auto ptr = EntryPointer(entry);
    if (entry.empty() || !doc.json().contains(ptr))
        return false;
    const Json& e = doc.json()[ptr];
    if (e.contains("template") || !HasComponent(e, {"EdgeCollider2D"}) ||
        HasComponent(e, {"LineRenderer"}))
        return false;
    for (const Json& c : e["components"])
        if (c.value("type", std::string()) == "EdgeCollider2D" && c.contains("points") &&
            c["points"].is_array() && c["points"].size() == 2) {
            const Pose pose = Compose(ParentPose(doc.json(), entry), LocalPose(e));
            from = pose.Apply(ReadPoint(c["points"][0]));
            to = pose.Apply(ReadPoint(c["points"][1]));
            return true;
        }
    return false;
}

// Returns the nearest entry within PICK_RADIUS, or an empty text. Walls and point lines are
// measured to their segments as well as to their middle, so that a long one can be picked anywhere
// along it.
std::string StageEditor::Pick(Vector2 world) const {
    std::string best;
    float bestDistance = PICK_RADIUS;
    for (const std::string& entry : Selectable()) {
        float d = (WorldPosition(entry) - world).Magnitude();
        Vector2 a, b;
        if (WallEnds(entry, a, b))
            d = std::min(d, DistanceToSegment(world, a, b));
        else if (const Json& e = doc.json()[EntryPointer(entry)]; PlacedByPoints(e)) {
            const Pose pose = Compose(ParentPose(doc.json(), entry), LocalPose(e));
            const Json& points = *FirstPoints(e);
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                d = std::min(d, DistanceToSegment(world, pose.Apply(ReadPoint(points[i])),
                                                  pose.Apply(ReadPoint(points[i + 1]))));
        }
        // Later entries draw over earlier ones, so a tie goes to the later.
        if (d <= bestDistance) {
            bestDistance = d;
            best = entry;
        }
    }
    return best;
}

// The checks run on the live stage, so one is built if there is none. Both checks run to the end
// before the answer, so that the message lists all their problems at once.
bool StageEditor::CheckForSave(const std::string& file) {
    if (!stage_ && !Rebuild())
        return false;
    const std::string name = std::filesystem::path(file).filename().string();
    std::vector<AssetProblem> problems = CheckStage(*stage_, name);
    for (AssetProblem& p : CheckStageRanges(*stage_, name))
        problems.push_back(std::move(p));
    if (problems.empty())
        return true;
    std::string text =
        fmt::format("not saved: the stage fails the stage check ({})", problems.size());
    for (const AssetProblem& p : problems)
        text += "\n  " + p.Line();
    Say(text, true);
    return false;
}

bool StageEditor::Save(const std::string& file) {
    if (!CheckForSave(file))
        return false;
    std::string why;
    if (!WriteAllOrNone({{file, doc.Format()}}, why)) {
        Say("not saved: " + why, true);
        return false;
    }
    // Reached only after the write succeeded; a failed save leaves the document dirty and
    // lastSaved as it was.
    doc.MarkSaved();
    lastSaved = file;
    Say("saved " + file, false);
    return true;
}

// Saves the stage together with its rows in the two stage tables and any extra files. The rows are
// planned, and the stage checked, before the first byte is written.
bool StageEditor::SaveWithRows(const std::string& file, const std::vector<FileWrite>& extra) {
    namespace fs = std::filesystem;
    const fs::path assets = engine::Resources::Root();
    std::error_code ec;
    // Both folders are made absolute and canonical, so a relative path or one with ".." still
    // compares equal to the stage folder.
    const fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    if (folder != fs::weakly_canonical(assets / "Prefabs" / "Stage", ec)) {
        Say(fmt::format("not saved: the tables name stages in {}; save the stage there to add "
                        "its rows",
                        (assets / "Prefabs" / "Stage").string()),
            true);
        return false;
    }
    if (!CheckForSave(file))
        return false;
    StageRows rows;
    std::string why;
    if (!PlanStageRows(assets, fs::path(file).stem().string(), rows, why)) {
        Say("not saved: " + why, true);
        return false;
    }
    // All files go into one call, so that the stage and the tables naming it are written together.
    std::vector<FileWrite> writes = {
        {file, doc.Format()}, {rows.stageFile, rows.stageTable}, {rows.orderFile, rows.orderTable}};
    writes.insert(writes.end(), extra.begin(), extra.end());
    if (!WriteAllOrNone(writes, why)) {
        Say("not saved: " + why, true);
        return false;
    }
    doc.MarkSaved();
    lastSaved = file;
    Say(fmt::format("saved {} as level {}: Table_Stage {}, Table_StageOrder {}{}", file, rows.level,
                    rows.stageRow, rows.orderRow,
                    extra.empty() ? "" : fmt::format(" (and {} more files)", extra.size())),
        false);
    return true;
}

// Starts a drag or places something at once, depending on the tool. Clearing dragChanged_ gives
// the new press its own undo step.
void StageEditor::PointerDown(Vector2 world) {
    pressAt_ = world;
    dragChanged_ = false;
    stroke_.clear();
    switch (tool) {
        case Tool::Select: {
            // The handles of the current selection are tried before picking, since they can lie
            // over other entries. Where they overlap, the turning handle wins over the area
            // corner, and that over the wall's ends.
            if (!selected.empty()) {
                const float angle = WorldRotation(selected);
                const Vector2 handle =
                    WorldPosition(selected) + Turned({0.0f, HANDLE_DISTANCE}, angle);
                Vector2 a, b;
                if ((handle - world).Magnitude() <= PICK_RADIUS * 0.6f) {
                    drag_ = Drag::Rotate;
                    return;
                }
                if (Vector2 c;
                    AreaCorner(selected, c) && (c - world).Magnitude() <= PICK_RADIUS * 0.6f) {
                    drag_ = Drag::Area;
                    return;
                }
                if (WallEnds(selected, a, b)) {
                    if ((a - world).Magnitude() <= PICK_RADIUS * 0.6f) {
                        drag_ = Drag::WallStart;
                        return;
                    }
                    if ((b - world).Magnitude() <= PICK_RADIUS * 0.6f) {
                        drag_ = Drag::WallEnd;
                        return;
                    }
                }
            }
            selected = Pick(world);
            if (!selected.empty()) {
                drag_ = Drag::Move;
                // Keeps the entry from jumping to the pointer. With the entry at (1, 0) and a
                // press at (1.2, 0) the offset is -0.2, so dragging to (2.2, 0) asks for (2, 0).
                grabOffset_ = WorldPosition(selected) - world;
                Say("selected " + doc.json()[EntryPointer(selected)].value("name", selected),
                    false);
            }
            return;
        }
        case Tool::Wall:
        case Tool::Line:
        case Tool::ErasableLine:
            drag_ = Drag::Draw;
            stroke_.push_back(world);
            return;
        // Spawner, goal and obstacle are placed on the press. drag_ stays None, so the movement
        // and release that follow do nothing.
        case Tool::Spawner:
            AddSpawner(world);
            return;
        case Tool::Goal:
            AddObstacle("Prefabs/Obstacle/Goal", world);
            return;
        case Tool::Obstacle:
            if (!palette.empty())
                AddObstacle(palette[paletteIndex % palette.size()], world);
            return;
    }
}

void StageEditor::PointerDrag(Vector2 world) {
    switch (drag_) {
        case Drag::None:
            return;
        case Drag::Move:
            // An edit rebuilds the whole stage, so one is made only when the snapped target
            // differs from where the entry is. A press without movement leaves an entry off the
            // grid where it stands.
            if ((world - pressAt_).Magnitude() > 0.0f &&
                Snapped(world + grabOffset_) != Snapped(WorldPosition(selected)))
                Move(selected, world + grabOffset_);
            return;
        case Drag::Rotate: {
            const Vector2 d = world - WorldPosition(selected);
            // Very close to the centre a small movement swings the direction widely, so the
            // pointer is ignored there.
            if (d.Magnitude() > 0.05f) {
                // The handle stands straight above an unturned entry, where atan2 gives 90
                // degrees; subtracting 90 makes that rotation 0.
                const float angle = std::atan2(d.y, d.x) / DEG - 90.0f;
                if (std::abs(angle - WorldRotation(selected)) >= 0.5f)
                    Rotate(selected, angle);
            }
            return;
        }
        case Drag::WallStart:
        case Drag::WallEnd: {
            Vector2 a, b;
            if (WallEnds(selected, a, b)) {
                if (drag_ == Drag::WallStart && Snapped(world) != Snapped(a))
                    StretchWall(selected, world, b);
                else if (drag_ == Drag::WallEnd && Snapped(world) != Snapped(b))
                    StretchWall(selected, a, world);
            }
            return;
        }
        case Drag::Area:
            if (Vector2 c; AreaCorner(selected, c) && Snapped(world) != Snapped(c))
                ScaleArea(selected, world);
            return;
        case Drag::Draw:
            // The pencil takes the path as it comes (it samples it as the game does); the wall
            // only needs its ends.
            if (tool != Tool::Wall || (world - stroke_.back()).Magnitude() >= 0.1f)
                stroke_.push_back(world);
            return;
    }
}

// Finishes a drawn wall or line; the other drags have already made their edits in PointerDrag.
// drag_ is reset first, so that the edit made here is not taken for part of a running drag.
void StageEditor::PointerUp(Vector2 world) {
    const Drag was = std::exchange(drag_, Drag::None);
    if (was != Drag::Draw)
        return;
    if (tool == Tool::Wall) {
        AddWall(stroke_.front(), world);
    } else {
        // Adds the place of release unless the last drag already recorded it, so the stroke
        // reaches where the button came up.
        if ((world - stroke_.back()).Magnitude() > 0.0f)
            stroke_.push_back(world);
        AddPencilLine(stroke_, tool == Tool::ErasableLine);
    }
    stroke_.clear();
}

// Handles at most one key command per call, as the keys form one chain, and then the mouse.
// keysTaken holds back the keys alone; the pointer keeps working.
void StageEditor::Update() {
    using engine::Input;
    auto key = [](int code) { return Input::GetKeyDown(code); };
    auto choose = [&](Tool t, const char* name) {
        tool = t;
        Say(std::string("tool: ") + name, false);
    };
    if (keysTaken) {
        // The inspector is taking typed keys.
    } else if (key('v'))
        choose(Tool::Select, "select");
    else if (key('w'))
        choose(Tool::Wall, "wall");
    else if (key('s'))
        choose(Tool::Spawner, "spawner");
    else if (key('g'))
        choose(Tool::Goal, "goal");
    else if (key('l'))
        choose(Tool::Line, "fixed line");
    else if (key('e'))
        choose(Tool::ErasableLine, "erasable line");
    else if (key('o')) {
        // The first press chooses the tool with the template last used, and further presses step
        // through the palette, wrapping at its end.
        if (tool == Tool::Obstacle && !palette.empty())
            paletteIndex = (paletteIndex + 1) % palette.size();
        tool = Tool::Obstacle;
        Say("tool: obstacle " +
                (palette.empty() ? std::string("(none)") : palette[paletteIndex % palette.size()]),
            false);
    } else if (key('x'))
        Delete(selected);
    else if (key('d'))
        Duplicate(selected);
    else if (key('z'))
        Undo();
    else if (key('y'))
        Redo();
    else if (key('n')) {
        snap = !snap;
        Say(snap ? "snap to the grid: on" : "snap to the grid: off", false);
    } else if (key(engine::InputEvent::KEY_ESCAPE))
        selected.clear();
    else if (key(engine::InputEvent::KEY_ENTER) && !saveTo.empty())
        Save(saveTo);

    auto world = [this](Vector2 screen) {
        // Without a camera, screen coordinates serve as world coordinates.
        if (!camera)
            return screen;
        const engine::Vector3 w = camera->ScreenToWorldPoint(screen);
        return Vector2{w.x, w.y};
    };
    const Vector2 at = world(Input::mousePosition());
    // A press on the palette or the inspector is theirs.
    if (Input::GetMouseButtonDown(0) && Input::IsPointerOverUI())
        return;
    if (Input::GetMouseButtonDown(0))
        PointerDown(at);
    else if (Input::GetMouseButton(0))
        PointerDrag(at);
    // Not part of the chain above, so a press and release that fall in the same frame still both
    // count.
    if (Input::GetMouseButtonUp(0))
        PointerUp(at);
}

// Draws the spawner markers, the selection's handles and the stroke in progress, changing nothing.
// Handle places are worked out as in PointerDown, and the two must stay alike for a press to hit
// what is drawn.
void StageEditor::DrawHandles(engine::Renderer& target, const engine::Camera& view) const {
    engine::DebugPainter paint(target, view);
    const engine::Color pick{1.0f, 0.55f, 0.1f, 1.0f};
    // Spawners have no art of their own: each shows as a marker with its name and its width.
    const engine::Color spawner{0.3f, 0.9f, 0.4f, 1.0f};
    for (const std::string& entry : Selectable()) {
        const Json& e = doc.json()[EntryPointer(entry)];
        if (!HasComponent(e, {"SpawnManager"}))
            continue;
        const Vector2 at = WorldPosition(entry);
        float wide = 1.0f;
        for (const Json& c : e["components"])
            if (c.value("type", std::string()) == "SpawnManager" && c.contains("CreateWide") &&
                c["CreateWide"].is_number())
                wide = c["CreateWide"].get<float>();
        const Vector2 across = Turned({wide, 0.0f}, WorldRotation(entry));
        paint.Line(at - across, at + across, spawner, 3.0f);
        paint.Circle(at, 0.08f, spawner, 3.0f);
        paint.Label(at + Vector2{0.0f, 0.25f}, e.value("name", std::string("Spawner")), spawner,
                    22);
    }
    // The address is looked up first, because the lines below read the entry without a test of
    // their own.
    if (!selected.empty() && selected != STAGE && doc.json().contains(EntryPointer(selected))) {
        const Vector2 at = WorldPosition(selected);
        const Vector2 handle = at + Turned({0.0f, HANDLE_DISTANCE}, WorldRotation(selected));
        paint.Circle(at, PICK_RADIUS, pick, 3.0f);
        paint.Line(at, handle, pick, 2.0f);
        // The ring is smaller than the 0.6 of PICK_RADIUS that PointerDown accepts, so a press
        // just outside it still takes hold.
        paint.Circle(handle, PICK_RADIUS * 0.4f, pick, 3.0f);
        Vector2 a, b;
        if (WallEnds(selected, a, b)) {
            paint.Circle(a, PICK_RADIUS * 0.4f, pick, 3.0f);
            paint.Circle(b, PICK_RADIUS * 0.4f, pick, 3.0f);
        }
        // An area's corner: a square handle, so that it does not read as a wall's end.
        if (Vector2 c; AreaCorner(selected, c)) {
            const Vector2 h{PICK_RADIUS * 0.35f, PICK_RADIUS * 0.35f};
            // The corners run around the square in order, and the polyline closes the last side.
            const std::vector<Vector2> square = {
                c - h, {c.x + h.x, c.y - h.y}, c + h, {c.x - h.x, c.y + h.y}};
            paint.Polyline(square, true, pick, 3.0f);
        }
        paint.Label(at + Vector2{0.0f, -0.45f},
                    doc.json()[EntryPointer(selected)].value("name", std::string()), pick, 24);
    }
    if (stroke_.size() >= 1 && drag_ == Drag::Draw) {
        std::vector<Vector2> points = stroke_;
        // The pointer's present place ends the preview so that the line follows the mouse. With a
        // camera it is replaced below by the unsnapped world position.
        points.push_back(Snapped(engine::Input::mousePosition()));
        if (camera) {
            const engine::Vector3 w = camera->ScreenToWorldPoint(engine::Input::mousePosition());
            points.back() = {w.x, w.y};
        }
        paint.Polyline(points, false, pick, 3.0f);
    }
}
