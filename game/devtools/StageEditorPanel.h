#pragma once

#include <string>
#include <vector>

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
// the last message) over the field, the inspector under it, and the palette below the field —
// the tools, then every obstacle template drawn with its own art. Palette presses are UI clicks
// made by the engine's input, so a recorded editing run replays them.
//
// The inspector lists the selected object's registered fields with their values; a press on a
// row picks that field (a true/false field toggles), and j / k step a picked number down and up
// (0.05, or 1 for whole numbers) through StageEditor::SetField and its range check.
class StageEditorPanel : public engine::Component {
  public:
    static constexpr int INSPECTOR_ROWS = 6;

    StageEditor* editor = nullptr;
    engine::ui::Text* status = nullptr;
    engine::ui::Text* title = nullptr;
    std::vector<engine::ui::Text*> rows;
    // The field the inspector's keys change: its component and name, and the value's kind.
    std::string pickedComponent;
    std::string pickedField;

    static StageEditorPanel* Build(engine::Scene& scene, StageEditor& editor);

    void Update() override;

  private:
    struct Row {
        std::string component;
        std::string field;
        std::string value;
    };
    std::vector<Row> shown_;
    void PressRow(std::size_t row);
    void Step(float direction);
};
