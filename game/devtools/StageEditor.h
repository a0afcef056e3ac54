#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/devtools/StageDocument.h"
#include "game/devtools/StageTableRows.h"

namespace engine {
class Camera;
class Object;
class Renderer;
}  // namespace engine

// The stage editor's state and actions, over a StageDocument: the stage is shown live under
// `holder` (made again from the document after every change) and every action changes the
// document, so that undo, redo and saving see exactly what was done. A change whose stage no
// longer loads is refused, the document keeps its last good state, and `message` says why.
//
// As a component it is driven by the engine's input, like the game: in a window the mouse and
// keys, in a replay the same events, so that a recorded editing run plays back headless.
//   Keys: v select, w wall, s spawner, g goal, o obstacle (again: the next one of the palette),
//         l fixed line, e erasable line, x delete, d duplicate, z undo, y redo, n grid snap,
//         escape drop the selection, enter save (to saveTo).
//   Pointer: with select, a press on an object selects it and dragging moves it; a press on the
//   selection's rotate handle turns it, on a wall's end stretches the wall, on an area's corner
//   scales it. With wall, press and drag from one end to the other; with a line or an erasable
//   line, draw it as with the game's pencil. With spawner, goal and obstacle, a press places
//   one where it lands.
class StageEditor : public engine::Component {
  public:
    using Json = StageDocument::Json;
    enum class Tool { Select, Wall, Spawner, Goal, Obstacle, Line, ErasableLine };
    static constexpr float GRID = 0.05f;
    // The rotate handle sits this far above the selected object's centre.
    static constexpr float HANDLE_DISTANCE = 0.6f;
    // How near (world units) a press must land to take an object or a handle.
    static constexpr float PICK_RADIUS = 0.3f;
    static constexpr float WALL_THICKNESS = 0.2f;

    // The entry that stands for the stage itself (its root's settings and its ground).
    static constexpr const char* STAGE = "@stage";
    // The grounds a stage can stand on: Image/Backgrounds/Background_NN.
    static constexpr int MAX_GROUNDS = 9;
    // The smallest scale an area is shrunk to by its handle.
    static constexpr float MIN_AREA_SCALE = 0.1f;

    StageDocument doc;
    // Where Enter saves (the command's --save, else the stage's own file); empty: Enter does not.
    std::string saveTo;
    // While true (the inspector takes typed keys) the editor's own keys do nothing.
    bool keysTaken = false;
    engine::Camera* camera = nullptr;
    engine::Object* holder = nullptr;
    bool snap = true;
    Tool tool = Tool::Select;
    // Every obstacle template under Prefabs/Obstacle, by path, sorted.
    std::vector<std::string> palette;
    std::size_t paletteIndex = 0;
    // A JSON pointer to the selected entry ("/children/4/children/0"); empty for none.
    std::string selected;
    std::string message;
    bool messageIsError = false;
    // What runs beside the editor now ("solve 23 s"), shown on the tool line; empty: nothing.
    std::string activity;
    // The file the last good save wrote; empty before one.
    std::string lastSaved;

    // Reads the palette from the assets folder and shows the document.
    bool Open();
    // The live stage made from the document; false (and the message) when it does not load.
    bool Rebuild();
    engine::Object* stage() const { return stage_; }
    // The live object an entry of the document made; null for none.
    engine::Object* LiveObject(const std::string& entry) const;

    // The actions. Each returns whether the document changed; points are world units, snapped
    // to the grid while `snap` is on.
    bool AddWall(engine::Vector2 from, engine::Vector2 to, float thickness = WALL_THICKNESS);
    bool AddSpawner(engine::Vector2 at);
    bool AddObstacle(const std::string& templatePath, engine::Vector2 at);
    bool AddLine(const std::vector<engine::Vector2>& points, bool erasable);
    // A stroke drawn with the game's pencil: the pointer's path sampled and filled in as the
    // game's line factory does, chained into lines of at most its chain length, each with the
    // look of the first pen's line template. Erasable lines go under ErasableLines.
    bool AddPencilLine(const std::vector<engine::Vector2>& path, bool erasable);
    // The points the game's pencil makes of a pointer's path (its first point is where the
    // press landed, which never becomes a point itself).
    static std::vector<std::vector<engine::Vector2>> PencilStrokes(
        const std::vector<engine::Vector2>& path);
    bool Move(const std::string& entry, engine::Vector2 to);
    bool Rotate(const std::string& entry, float degrees);
    // A wall's ends, in world units.
    bool StretchWall(const std::string& entry, engine::Vector2 from, engine::Vector2 to);
    // Scales an area (an entry with a box collider: a placed template or a trigger) so that the
    // corner handle of its box lands on `corner`, a world point.
    bool ScaleArea(const std::string& entry, engine::Vector2 corner);
    // The corner handle of an entry's box, in the world, when it has one.
    bool AreaCorner(const std::string& entry, engine::Vector2& corner) const;
    // The stage's ground: the sprite its background draws ("Background_01"), and the grounds
    // there are; SetGround puts one in every background of the stage.
    std::string Ground() const;
    std::vector<std::string> Grounds() const;
    bool SetGround(const std::string& ground);
    bool Delete(const std::string& entry);
    bool Duplicate(const std::string& entry);
    bool Undo();
    bool Redo();
    // Between these every change is one undo step (a drag in the inspector).
    void BeginGesture();
    void EndGesture();

    // The inspector's edit: one registered field of a component of the entry, written as in a
    // template (a number, true/false, a list...). On a placed template it goes into the
    // entry's overrides, so the template stays a reference. A value of the wrong kind, or out
    // of the field's range, is refused with the reason in `message`.
    bool SetField(const std::string& entry, const std::string& component, const std::string& field,
                  const Json& value);
    // Why the field's value on the entry's live object, as the stage now is, is out of range, or
    // empty: the shared table of stage field ranges (the loader's and `validate`'s) first, then
    // the stage check's own rules for that field (a goal's PassCount above 0).
    std::string FieldRangeProblem(const std::string& entry, const std::string& component,
                                  const std::string& field) const;

    // The entries one can select: placed templates, spawners, walls, lines and colliders.
    std::vector<std::string> Selectable() const;
    // The selectable entry nearest to a world point, within PICK_RADIUS; empty when none.
    std::string Pick(engine::Vector2 world) const;
    // An entry's place in the world, composed from the entries above it.
    engine::Vector2 WorldPosition(const std::string& entry) const;
    float WorldRotation(const std::string& entry) const;
    // A wall's two ends in the world, when the entry is a wall.
    bool WallEnds(const std::string& entry, engine::Vector2& from, engine::Vector2& to) const;

    // Checks the stage as `validate` does and writes the house-style file; false, and the
    // reasons in `message`, when the stage fails the check or the file cannot be written.
    bool Save(const std::string& file);
    // The same, adding the stage's rows to the stage tables of the assets folder (and writing
    // `extra`: its solution replay): all of it or nothing. Refused, with the reason, when the
    // file is not the assets folder's Prefabs/Stage/NAME.json, when the tables already name
    // NAME, or when the stage fails the check.
    bool SaveWithRows(const std::string& file, const std::vector<FileWrite>& extra = {});

    // The JSON entry of a selection (the root for STAGE), or null when there is none.
    const Json* EntryJson(const std::string& entry) const;

    engine::Vector2 Snapped(engine::Vector2 p) const;

    // Over the debug view: the selection with its rotate handle (and a wall's end handles), the
    // stroke being drawn, the tool and the last message.
    void DrawHandles(engine::Renderer& target, const engine::Camera& view) const;

    void Update() override;

  private:
    // Tries the next document: kept when it loads, refused (with the reason) when not.
    bool Apply(Json next, const std::string& what);
    bool CheckForSave(const std::string& file);
    void Say(std::string text, bool error);
    Json& GroupNamed(Json& root, const std::string& name);
    std::string UniqueName(const Json& group, const std::string& base) const;
    void PointerDown(engine::Vector2 world);
    void PointerDrag(engine::Vector2 world);
    void PointerUp(engine::Vector2 world);

    engine::Object* stage_ = nullptr;
    // The press in progress.
    enum class Drag { None, Move, Rotate, WallStart, WallEnd, Area, Draw };
    Drag drag_ = Drag::None;
    engine::Vector2 pressAt_{};
    engine::Vector2 grabOffset_{};
    std::vector<engine::Vector2> stroke_;
    // A drag is one undo step: the document before it began.
    bool dragChanged_ = false;
    bool gesture_ = false;
    Json beforeDrag_;
};
