#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class StageEditor;

// The stage editor's screen on the engine's UI toolkit: the tool line (the tool, grid snap,
// the last message) over the field, the inspector under it (two columns of rows), and the palette
// below the field — the stage's own settings, the tools, then every obstacle template drawn with
// its own art. Palette presses are UI clicks made by the engine's input, so a recorded editing run
// replays them.
//
// The inspector lists the selected object's registered fields with their values, a page of
// INSPECTOR_ROWS at a time (a press on its title turns the page); lists of
// records show one row per member of each entry ("SpawnData[1].CreateCount"), short number
// lists (points) one row per number. A press on a row picks that field, and then:
//   - a true/false field toggles at the press; the stage's ground steps to the next one;
//   - a number changes by dragging its row sideways (one step of 0.05, or 1 for whole numbers,
//     every DRAG_STEP canvas units; the drag is one undo step), by j / k (a step down, up), or
//     by typing: a digit, '.' or '-' starts the text, backspace takes a character back, Enter
//     sets it and Escape drops it;
//   - a list takes a copy of its last entry with '+' and loses its last entry with '-'.
// Every value goes through StageEditor::SetField and its range check, so a refused one shows
// its reason and changes nothing.
class StageEditorPanel : public engine::Component {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr int INSPECTOR_ROWS = 14;
    // Canvas units of sideways drag per step of a number.
    static constexpr float DRAG_STEP = 10.0f;
    // A press moves this far (canvas units) before it is a drag.
    static constexpr float DRAG_START = 6.0f;
    // The stage settings' ground row, which is no component's field.
    static constexpr const char* GROUND = "ground";

    StageEditor* editor = nullptr;
    engine::ui::Text* status = nullptr;
    engine::ui::Text* title = nullptr;
    std::vector<engine::ui::Text*> rows;
    std::vector<engine::ui::Button*> rowButtons;

    // One value the inspector shows: a field of a component, or one part of a list field (its
    // entry, and the member of that entry when the entries are records).
    struct Row {
        std::string component;
        std::string field;
        int index = -1;
        std::string member;
        Json value;
        // The whole field, for a row that is a part of it.
        Json whole;
        std::string Label() const;
        bool SameField(const Row& other) const {
            return component == other.component && field == other.field && index == other.index &&
                   member == other.member;
        }
    };
    // The rows of the selection as the stage now is.
    const std::vector<Row>& shown() const { return shown_; }
    // The picked row; `picked` is false when none is.
    Row pick;
    bool picked = false;
    // What is being typed into the picked number, while typing.
    bool typing = false;
    std::string typed;

    static StageEditorPanel* Build(engine::Scene& scene, StageEditor& editor);

    // The inspector's actions, as its keys and presses do them.
    // A press on the row button (the page's row); the title turns the page.
    void PressRow(std::size_t button);
    void NextPage();
    // The first row shown: the page's.
    std::size_t First() const { return page_ * rows.size(); }
    bool SetRowValue(const Row& row, const Json& value);
    void Step(float direction);
    void AddEntry();
    void RemoveEntry();

    void Update() override;

  private:
    std::vector<Row> shown_;
    void ListRows();
    // The field as the selection's entry in the file writes it (none when it leaves it out).
    Json WrittenField(const std::string& component, const std::string& field) const;
    const Row* PickedRow() const;
    void TypeKeys();
    void DragRow();
    std::size_t page_ = 0;
    std::string pagedSelection_;
    int dragRow_ = -1;
    float dragStartX_ = 0.0f;
    bool dragging_ = false;
    Json dragStart_;
};
