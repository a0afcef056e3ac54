/*
 * Draws the stage editor's on-screen panel and turns presses, keys and drags on it into edits of
 * the selected entry. Build lays out a tool line, an inspector and a palette once; after that
 * Update refills the same inspector rows every frame. The rows are listed from the entry's live
 * object, but changes to them go through the editor's SetField or SetGround, so the panel never
 * writes to the live stage itself. The picked field is remembered as a copy and looked up again,
 * since the list is rebuilt twice a frame. Typing and dragging keep their state between frames.
 */
#include "game/devtools/StageEditorPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/devtools/StageEditor.h"

using engine::Object;
using engine::Vector2;
namespace ui = engine::ui;
using Json = StageEditor::Json;

namespace {

// Canvas units (the 900 x 1600 reference frame).
constexpr float CELL = 62.0f;
constexpr float PALETTE_BOTTOM = 12.0f;
// Fourteen cells of 62 units take 868 of the 900 units of width, so a larger CELL or PER_ROW soon
// runs off the frame.
constexpr int PER_ROW = 14;
// The inspector: two columns of rows under its title, across the top of the screen (on a tall
// phone, the band above the field).
constexpr float ROW_WIDTH = 440.0f;
constexpr float COLUMN_GAP = 8.0f;
constexpr float ROW_HEIGHT = 24.0f;
// Components the inspector leaves out: their fields are the art's, not the stage's.
constexpr const char* NOT_INSPECTED[] = {"SpriteRenderer",  "TextLabel",    "SpriteAnimator",
                                         "ParticleEmitter", "LineRenderer", "AnimationPlayer"};

// True for whole numbers and fractions alike, but not for booleans, which PressRow flips instead.
bool IsNumber(const Json& v) {
    return v.is_number();
}
// A short list of numbers (a point): one row per number.
bool IsVector(const Json& v) {
    // Lists of one number or of more than three are not split up: they get a single row that shows
    // their length.
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        return false;
    return std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); });
}
// The empty check matters because all_of is true for an empty list; without it, an empty list
// would be taken for a list of records.
bool IsRecordList(const Json& v) {
    return v.is_array() && !v.empty() &&
           std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_object(); });
}
// A list shows only its length. Other values show as JSON, so text keeps its quotes, and anything
// over 24 characters is cut to 21 plus three dots, which is 24 again.
std::string Shown(const Json& v) {
    if (v.is_array())
        return fmt::format("[{} entries]", v.size());
    std::string text = v.dump();
    return text.size() > 24 ? text.substr(0, 21) + "..." : text;
}

// Both anchors are set to the same point, so the rectangle does not stretch with its parent and
// `size` is its full size.
ui::RectTransform* Place(Object* o, Vector2 anchor, Vector2 pivot, Vector2 at, Vector2 size) {
    auto* rect = o->AddComponent<ui::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

// The text stretches over its whole parent, less 12 units of width, so the parent must already
// have the wanted size.
ui::Text* Label(engine::Scene& scene, Object* parent, float size, ui::TextAnchor align) {
    Object* o = scene.CreateObject("Text", parent);
    auto* rect = o->AddComponent<ui::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {-12.0f, 0.0f};
    auto* text = o->AddComponent<ui::Text>();
    text->fontSize = size;
    text->alignment = align;
    text->color = engine::Color::White();
    // The text lies over a button's image; left as a target it could take the press meant for the
    // button.
    text->raycastTarget = false;
    return text;
}

// The first sprite a template draws: its palette picture.
bool TemplateArt(const std::string& path, std::string& atlas, std::string& sprite) {
    // On failure `atlas` and `sprite` are left as they were. Build passes them in empty and so
    // falls back to a text label for a template that does not load or draws no named sprite.
    auto t = engine::Resources::TryLoadTemplate(path);
    if (!t)
        return false;
    for (const auto& node : t.value()->nodes())
        for (const auto& entry : node.components)
            if (auto* r = dynamic_cast<const engine::SpriteRenderer*>(entry.prototype.get());
                r && !r->atlasPath.empty() && !r->sprite.empty()) {
                atlas = r->atlasPath;
                sprite = r->sprite;
                return true;
            }
    return false;
}

}  // namespace

// Call this after the editor's palette has been read: the cells are made once, from the palette as
// it is now, and keep indexes into it. The buttons hold the editor by reference and the panel by
// pointer, so both must live as long as the buttons do.
StageEditorPanel* StageEditorPanel::Build(engine::Scene& scene, StageEditor& editor) {
    Object* canvasObject = scene.CreateObject("EditorPanel");
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->sortingOrder = 100;
    auto* panel = canvasObject->AddComponent<StageEditorPanel>();
    panel->editor = &editor;

    // The tool line and the inspector, over the top of the field.
    // Everything sits inside the screen's safe area, clear of a notch and rounded corners.
    Object* safe = scene.CreateObject("Safe", canvasObject);
    {
        // The safe area becomes anchors, as fractions of the screen, so the sizes below stay in
        // canvas units. It is read once, here; a later change of the screen does not move the
        // panel.
        const engine::Screen& screen = engine::Screen::Current();
        const engine::ScreenRect a = screen.safeArea();
        // At least 1, so that a screen without a size does not divide by zero.
        const float w = static_cast<float>(std::max(screen.width(), 1));
        const float h = static_cast<float>(std::max(screen.height(), 1));
        auto* rect = safe->AddComponent<ui::RectTransform>();
        // The safe area's y runs down from the top while anchors run up from the bottom, hence the
        // flip. On a screen 2000 high with y 100 and height 1800, the anchors run from 1 -
        // 1900/2000 = 0.05 to 1 - 100/2000 = 0.95.
        rect->anchorMin = {static_cast<float>(a.x) / w,
                           1.0f - static_cast<float>(a.y + a.height) / h};
        rect->anchorMax = {static_cast<float>(a.x + a.width) / w,
                           1.0f - static_cast<float>(a.y) / h};
        rect->sizeDelta = {0.0f, 0.0f};
    }
    Object* top = scene.CreateObject("Top", safe);
    // Hung 6 units below the safe area's top and 40 high, it ends at 46; the inspector starts at
    // 50. Changing one of these means changing the other.
    Place(top, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -6.0f}, {888.0f, 40.0f});
    top->AddComponent<ui::Image>()->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    panel->status = Label(scene, top, 22.0f, ui::TextAnchor::MiddleLeft);

    Object* inspector = scene.CreateObject("Inspector", safe);
    // Rounded up, so that an odd count puts the extra row in the first column: 13 rows would split
    // into 7 and 6.
    const int perColumn = (INSPECTOR_ROWS + 1) / 2;
    Place(inspector, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -50.0f},
          {ROW_WIDTH * 2.0f + COLUMN_GAP, ROW_HEIGHT * static_cast<float>(perColumn + 1)});
    // Only the rows it shows cover the field, and only its rows take presses: the field under
    // the rest of it stays the editor's.
    Object* titleObject = scene.CreateObject("Title", inspector);
    Place(titleObject, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f},
          {ROW_WIDTH * 2.0f + COLUMN_GAP, ROW_HEIGHT});
    auto* titleBack = titleObject->AddComponent<ui::Image>();
    titleBack->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    // A press on the title turns to the next page of rows, when there are more than fit.
    auto* titleButton = titleObject->AddComponent<ui::Button>();
    // The title's own image is what the button uses as its graphic; the label on top of it lets
    // presses through.
    titleButton->targetGraphic = engine::Ref<ui::Graphic>(titleBack);
    titleButton->onClick.AddListener([panel] { panel->NextPage(); });
    panel->title = Label(scene, titleObject, 20.0f, ui::TextAnchor::MiddleLeft);
    for (int i = 0; i < INSPECTOR_ROWS; ++i) {
        // Rows fill the first column downwards, then the second. The + 1 in the height leaves the
        // top line to the title: row 0 sits one ROW_HEIGHT down, and row `perColumn` is beside it
        // in the second column.
        Object* row = scene.CreateObject(fmt::format("Row{}", i), inspector);
        Place(row, {0.0f, 1.0f}, {0.0f, 1.0f},
              {(ROW_WIDTH + COLUMN_GAP) * static_cast<float>(i / perColumn),
               -ROW_HEIGHT * static_cast<float>(i % perColumn + 1)},
              {ROW_WIDTH, ROW_HEIGHT});
        auto* image = row->AddComponent<ui::Image>();
        image->color = engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
        auto* button = row->AddComponent<ui::Button>();
        button->targetGraphic = engine::Ref<ui::Graphic>(image);
        // The listener passes the button's place on the page, not a field's index; PressRow adds
        // the page's offset.
        button->onClick.AddListener([panel, i] { panel->PressRow(static_cast<std::size_t>(i)); });
        // `rowButtons` and `rows` grow together, so the same index means the same row in both.
        // Update and DragRow rely on that.
        panel->rowButtons.push_back(button);
        panel->rows.push_back(Label(scene, row, 16.0f, ui::TextAnchor::MiddleLeft));
    }

    // The palette under the field: the tools, then the obstacle templates.
    struct Item {
        std::string label;
        std::function<void()> pick;
        std::string atlas, sprite;
    };
    std::vector<Item> items;
    // Makes the pick action for a plain tool: `t` is copied into the returned function, since the
    // argument is gone by the time the button is pressed.
    auto tool = [&editor](StageEditor::Tool t) { return [&editor, t] { editor.tool = t; }; };
    // The stage's own settings: its root's StageManager fields and its ground, in the inspector.
    items.push_back({"stage",
                     [&editor] {
                         // Back to select as well, so that the next press on the field does not
                         // place something with the tool used before.
                         editor.tool = StageEditor::Tool::Select;
                         editor.selected = StageEditor::STAGE;
                     },
                     {},
                     {}});
    items.push_back({"select", tool(StageEditor::Tool::Select), {}, {}});
    items.push_back(
        {"wall", tool(StageEditor::Tool::Wall), "Image/Obstacles/Obstacles.json", "Wall"});
    items.push_back({"spawner", tool(StageEditor::Tool::Spawner), {}, {}});
    items.push_back({"line", tool(StageEditor::Tool::Line), {}, {}});
    items.push_back({"erasable", tool(StageEditor::Tool::ErasableLine), {}, {}});
    for (std::size_t i = 0; i < editor.palette.size(); ++i) {
        // The label is the part after the last slash. A path without a slash gives npos, and npos
        // + 1 wraps to 0, which keeps the whole path.
        Item item{editor.palette[i].substr(editor.palette[i].rfind('/') + 1),
                  [&editor, i] {
                      editor.tool = StageEditor::Tool::Obstacle;
                      editor.paletteIndex = i;
                  },
                  {},
                  {}};
        TemplateArt(editor.palette[i], item.atlas, item.sprite);
        items.push_back(std::move(item));
    }
    // Centres the grid: (900 - 868) / 2 leaves 16 units on each side.
    const float left = (900.0f - CELL * PER_ROW) / 2.0f;
    // Rounded up, so that a part-filled row counts: 20 items need 2 rows.
    const int rowsOfCells = static_cast<int>((items.size() + PER_ROW - 1) / PER_ROW);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int col = static_cast<int>(i) % PER_ROW;
        const int line = rowsOfCells - 1 - static_cast<int>(i) / PER_ROW;
        Object* cell = scene.CreateObject("Palette_" + items[i].label, safe);
        Place(cell, {0.0f, 0.0f}, {0.0f, 0.0f},
              {left + CELL * static_cast<float>(col),
               PALETTE_BOTTOM + CELL * static_cast<float>(line)},
              {CELL - 4.0f, CELL - 4.0f});
        auto* back = cell->AddComponent<ui::Image>();
        back->color = engine::Color{0.0f, 0.0f, 0.0f, 0.55f};
        auto* button = cell->AddComponent<ui::Button>();
        button->targetGraphic = engine::Ref<ui::Graphic>(back);
        button->onClick.AddListener(items[i].pick);
        if (!items[i].sprite.empty()) {
            Object* art = scene.CreateObject("Art", cell);
            auto* rect = art->AddComponent<ui::RectTransform>();
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {1.0f, 1.0f};
            rect->sizeDelta = {-8.0f, -8.0f};
            auto* image = art->AddComponent<ui::Image>();
            image->atlasPath = items[i].atlas;
            image->sprite = items[i].sprite;
            image->preserveAspect = true;
            // The picture covers most of the cell and must let presses through to the button under
            // it.
            image->raycastTarget = false;
        } else {
            Label(scene, cell, 14.0f, ui::TextAnchor::MiddleCenter)->text = items[i].label;
        }
    }
    return panel;
}

// Builds a name like type.field[2].member from the parts that are set. An index of -1 means the
// whole field, and an empty component (the ground's row) leaves only the field name.
std::string StageEditorPanel::Row::Label() const {
    std::string name = component.empty() ? field : component + "." + field;
    if (index >= 0)
        name += fmt::format("[{}]", index);
    if (!member.empty())
        name += "." + member;
    return name;
}

// Rebuilds the list from the live object, so it shows the values the stage is running with. It
// replaces every Row, so a pointer from PickedRow must not be kept across a call.
void StageEditorPanel::ListRows() {
    shown_.clear();
    const Object* live = editor->LiveObject(editor->selected);
    if (!live)
        return;
    const bool stage = editor->selected == StageEditor::STAGE;
    const Json object = engine::ToTemplateJson(*live);
    for (const Json& c : object.value("components", Json::array())) {
        const std::string type = c.value("type", std::string());
        if (type.empty() || std::find(std::begin(NOT_INSPECTED), std::end(NOT_INSPECTED), type) !=
                                std::end(NOT_INSPECTED))
            continue;
        // The stage's settings are its controller's; the registry on the root has none.
        if (stage && type != "StageManager")
            continue;
        for (const auto& [field, value] : c.items()) {
            // Nested objects and nulls have no row, as no single value could be typed, stepped or
            // flipped for them.
            if (field == "type" || field == "enabled" || value.is_object() || value.is_null())
                continue;
            if (IsVector(value)) {
                // One row per number, each carrying the whole list, because SetRowValue puts the
                // one number into that list and writes all of it back.
                for (std::size_t i = 0; i < value.size(); ++i)
                    shown_.push_back({type, field, static_cast<int>(i), {}, value[i], value});
            } else if (IsRecordList(value)) {
                // The list itself gets a row first, with index -1. It is the one AddEntry and
                // RemoveEntry work on; the member rows after it are refused there.
                shown_.push_back({type, field, -1, {}, value, {}});
                // A member is changed in the list as the file writes it, so that the members it
                // leaves out stay out.
                Json written = WrittenField(type, field);
                // The indexes come from the live list, so the written one is used only when it has
                // as many entries. Otherwise an edit could land in the wrong entry or past the
                // end, and the live list stands in.
                if (!written.is_array() || written.size() != value.size())
                    written = value;
                for (std::size_t i = 0; i < value.size(); ++i)
                    for (const auto& [member, v] : value[i].items())
                        if (!v.is_object() && !v.is_array())
                            shown_.push_back(
                                {type, field, static_cast<int>(i), member, v, written});
            } else {
                // Everything else takes one row: single values, empty lists, and lists that are
                // neither short vectors nor all records.
                shown_.push_back({type, field, -1, {}, value, {}});
            }
        }
    }
    // The ground is no component field, so its row has an empty component. PressRow and
    // SetRowValue know it by that.
    if (stage)
        shown_.push_back({{}, GROUND, -1, {}, Json(editor->Ground()), {}});
}

// The field as the document has it, or null when the document does not write it. ListRows treats
// null as no list and falls back to the live value.
StageEditorPanel::Json StageEditorPanel::WrittenField(const std::string& component,
                                                      const std::string& field) const {
    const Json* entry = editor->EntryJson(editor->selected);
    if (!entry)
        return {};
    // An entry placed from a template writes its changes under overrides, by component and then
    // field; other entries hold their components directly.
    if (entry->contains("template")) {
        const Json overrides = entry->value("overrides", Json::object());
        return overrides.value(component, Json::object()).value(field, Json());
    }
    for (const Json& c : entry->value("components", Json::array()))
        if (c.is_object() && c.value("type", std::string()) == component)
            return c.value(field, Json());
    return {};
}

// Finds the pick in the current list by field, not by value, so the pick survives its own edits
// and the returned row has the fresh value. Null when nothing is picked or the field is no longer
// listed.
const StageEditorPanel::Row* StageEditorPanel::PickedRow() const {
    if (!picked)
        return nullptr;
    for (const Row& r : shown_)
        if (r.SameField(pick))
            return &r;
    return nullptr;
}

// Passes a row's new value to the editor and returns whether it was taken. `shown_` is not
// touched, so the rows hold the old value until the next ListRows.
bool StageEditorPanel::SetRowValue(const Row& row, const Json& value) {
    if (row.component.empty() && row.field == GROUND)
        return value.is_string() && editor->SetGround(value.get<std::string>());
    if (row.index < 0)
        return editor->SetField(editor->selected, row.component, row.field, value);
    // The editor sets whole fields only, so one part is changed in a copy of the list. With [1,
    // 2], index 1 and value 3, the field is set to [1, 3].
    Json whole = row.whole;
    if (row.member.empty())
        whole[static_cast<std::size_t>(row.index)] = value;
    else
        whole[static_cast<std::size_t>(row.index)][row.member] = value;
    return editor->SetField(editor->selected, row.component, row.field, whole);
}

void StageEditorPanel::NextPage() {
    // Rounded up: 30 fields on 12 rows make 3 pages, turned 0, 1, 2 and then 0 again. With a
    // single page it stays at 0.
    const std::size_t pages = rows.empty() ? 1 : (shown_.size() + rows.size() - 1) / rows.size();
    page_ = pages > 1 ? (page_ + 1) % pages : 0;
}

// A press picks the row and drops any half-typed number. Booleans and the ground also change at
// once; numbers wait for keys or a drag.
void StageEditorPanel::PressRow(std::size_t button) {
    const std::size_t row = First() + button;
    if (row >= shown_.size())
        return;
    // A press that ended a drag has done its work.
    if (dragging_)
        return;
    const Row r = shown_[row];
    pick = r;
    picked = true;
    typing = false;
    typed.clear();
    if (r.value.is_boolean()) {
        SetRowValue(r, Json(!r.value.get<bool>()));
    } else if (r.component.empty() && r.field == GROUND) {
        const std::vector<std::string> grounds = editor->Grounds();
        auto at = std::find(grounds.begin(), grounds.end(), r.value.get<std::string>());
        // Takes the next ground in the list. The last one, or one the list does not know, goes on
        // to the first.
        if (!grounds.empty())
            SetRowValue(r, Json(at == grounds.end() || at + 1 == grounds.end() ? grounds.front()
                                                                               : *(at + 1)));
    }
}

namespace {
// Whole numbers move by 1 a step, fractions by 0.05. Fractions are rounded to three decimals so
// that sums stay short in the file: 0.1 plus one step is 0.15, not 0.15000000000000002. Finer
// digits are lost: 1.2344 becomes 1.284.
Json Stepped(const Json& value, double steps) {
    if (value.is_number_integer())
        return Json(value.get<long long>() + static_cast<long long>(steps));
    return Json(std::round((value.get<double>() + 0.05 * steps) * 1000.0) / 1000.0);
}
}  // namespace

void StageEditorPanel::Step(float direction) {
    if (const Row* r = PickedRow(); r && IsNumber(r->value))
        SetRowValue(*r, Stepped(r->value, direction));
}

void StageEditorPanel::AddEntry() {
    const Row* r = PickedRow();
    // Only a row for a whole list will do, and it needs an entry, because the new one is a copy of
    // the last. That gives it members of the right kind to start from.
    if (!r || r->index >= 0 || !r->value.is_array() || r->value.empty()) {
        editor->message = "+ adds an entry to a picked list that has one to copy";
        editor->messageIsError = true;
        return;
    }
    Json whole = r->value;
    whole.push_back(whole.back());
    SetRowValue(*r, whole);
}

void StageEditorPanel::RemoveEntry() {
    const Row* r = PickedRow();
    if (!r || r->index >= 0 || !r->value.is_array() || r->value.empty()) {
        editor->message = "- takes the last entry off a picked list";
        editor->messageIsError = true;
        return;
    }
    Json whole = r->value;
    // The last entry can go too; AddEntry then has nothing to copy and refuses.
    whole.erase(whole.size() - 1);
    SetRowValue(*r, whole);
}

// Works in two modes. While not typing, keys step the picked value, add or remove list entries, or
// start a number; while typing, they edit `typed` until Enter or Escape. Nothing reaches the
// editor before Enter.
void StageEditorPanel::TypeKeys() {
    using engine::Input;
    using engine::InputEvent;
    const Row* r = PickedRow();
    const bool number = r && IsNumber(r->value);
    // Returns the first match in the order of the string, so at most one character is taken per
    // frame.
    auto typedKey = [] {
        for (char c : std::string_view("0123456789.-"))
            if (Input::GetKeyDown(c))
                return c;
        return '\0';
    };
    if (!typing) {
        if (!r)
            return;
        // The list cases come before the typed key, so that minus removes an entry on a list but
        // starts a negative number on a number.
        if (Input::GetKeyDown('j'))
            Step(-1.0f);
        else if (Input::GetKeyDown('k'))
            Step(1.0f);
        else if (r->value.is_array() && Input::GetKeyDown('+'))
            AddEntry();
        else if (r->value.is_array() && Input::GetKeyDown('-'))
            RemoveEntry();
        else if (char c = typedKey(); number && c) {
            typing = true;
            typed = std::string(1, c);
        }
        // Tells the editor to leave its own keys alone while a number is being typed.
        editor->keysTaken = typing;
        return;
    }
    // Also ends typing when the picked row is gone or no longer a number. `number` is false for a
    // null `r`, so the branches below that test may use `r`.
    if (!number || Input::GetKeyDown(InputEvent::KEY_ESCAPE)) {
        typing = false;
        typed.clear();
    } else if (Input::GetKeyDown(InputEvent::KEY_BACKSPACE)) {
        if (!typed.empty())
            typed.pop_back();
    } else if (Input::GetKeyDown(InputEvent::KEY_ENTER)) {
        // Parsed without exceptions: bad text gives a value that is no number. JSON's rules apply,
        // so -0.5 is taken, while .5, 1.2.3 and an empty text are refused. Typing ends either way.
        const Json value = Json::parse(typed, nullptr, false);
        if (!value.is_number()) {
            editor->message = "'" + typed + "' is not a number";
            editor->messageIsError = true;
        } else {
            // A whole number typed into a field of fractions stays a fraction: 2 is 2.0.
            SetRowValue(*r, r->value.is_number_float() ? Json(value.get<double>()) : value);
        }
        typing = false;
        typed.clear();
    } else if (char c = typedKey(); c) {
        typed += c;
    }
    editor->keysTaken = typing;
}

// Runs once a frame and follows a press on a number row through to its release. `dragRow_` is the
// pressed row, or -1 for none; `dragging_` turns true only once the pointer has moved far enough.
void StageEditorPanel::DragRow() {
    using engine::Input;
    // Screen pixels per canvas unit, so that a drag feels the same on any screen: at 450 pixels
    // wide this is 0.5, and 10 pixels count as 20 units.
    const float perUnit = static_cast<float>(engine::Screen::Current().width()) / 900.0f;
    if (dragRow_ < 0) {
        dragging_ = false;
        if (!Input::GetMouseButtonDown(0))
            return;
        for (std::size_t i = 0; i < rowButtons.size() && First() + i < shown_.size(); ++i)
            if (rowButtons[i]->isPressed() && IsNumber(shown_[First() + i].value)) {
                // An index into the whole list, not the page, together with the value at the
                // press, from which all later steps are counted.
                dragRow_ = static_cast<int>(First() + i);
                dragStartX_ = Input::mousePosition().x;
                dragStart_ = shown_[First() + i].value;
            }
        return;
    }
    const std::size_t row = static_cast<std::size_t>(dragRow_);
    // A release ends the drag, and so does a list that has become too short for the row.
    // EndGesture is called only if BeginGesture was.
    if (!Input::GetMouseButton(0) || row >= shown_.size()) {
        if (dragging_)
            editor->EndGesture();
        dragRow_ = -1;
        // dragging_ stays up for this frame's click, which then picks nothing new.
        return;
    }
    const float dx = (Input::mousePosition().x - dragStartX_) / std::max(perUnit, 0.01f);
    // Below this distance the press is still a click, which PressRow handles.
    if (!dragging_ && std::abs(dx) < DRAG_START)
        return;
    if (!dragging_) {
        dragging_ = true;
        pick = shown_[row];
        picked = true;
        typing = false;
        // Every change until EndGesture counts as one undo step, however many values the drag
        // passes through.
        editor->BeginGesture();
    }
    // Counted from the value at the press, not from the last frame, so rounding does not add up
    // and dragging back restores the start. Three steps to the right take 1.0 to 1.15.
    const Json value = Stepped(dragStart_, std::round(dx / DRAG_STEP));
    // Skipped while the value stands still, since each change makes the whole stage again.
    if (value != shown_[row].value)
        SetRowValue(shown_[row], value);
}

void StageEditorPanel::Update() {
    if (!editor)
        return;
    // The rows as they stand at the start of the frame (the presses of this frame were made on
    // them).
    ListRows();
    // A new selection has other fields, so paging starts over.
    if (editor->selected != pagedSelection_) {
        pagedSelection_ = editor->selected;
        page_ = 0;
    }
    // With nothing live to edit, the keys must go back to the editor, or its shortcuts would stay
    // off.
    if (!editor->LiveObject(editor->selected)) {
        picked = false;
        typing = false;
        editor->keysTaken = false;
    }
    // Dragging goes first because it drops typing, so that keys of the same frame no longer go
    // into the old number.
    DragRow();
    TypeKeys();
    // Listed again because the drag or the keys may have changed values; the rows drawn below then
    // show this frame's result.
    ListRows();

    // Indexed by the tool's enum value, so the names must stay in the order of StageEditor::Tool,
    // with one for each.
    static constexpr const char* TOOLS[] = {"select",   "wall", "spawner",      "goal",
                                            "obstacle", "line", "erasable line"};
    std::string toolName = TOOLS[static_cast<int>(editor->tool)];
    if (editor->tool == StageEditor::Tool::Obstacle && !editor->palette.empty())
        toolName += " " + editor->palette[editor->paletteIndex % editor->palette.size()];
    // The tool line has room for one line, so only the start of a longer message is shown. Without
    // a line break, npos takes all of it.
    const std::string firstLine = editor->message.substr(0, editor->message.find('\n'));
    // The grid size is written out here as text and must be changed along with StageEditor::GRID.
    status->text = fmt::format("{} | grid {} |{} {}{}", toolName, editor->snap ? "0.05" : "off",
                               editor->activity.empty() ? "" : " " + editor->activity + " |",
                               editor->messageIsError ? "! " : "", firstLine);
    status->color =
        editor->messageIsError ? engine::Color{1.0f, 0.55f, 0.5f, 1.0f} : engine::Color::White();

    // Looked up again rather than kept from above, as an edit in between replaces the live
    // objects.
    const Object* live = editor->LiveObject(editor->selected);
    if (!live)
        title->text = "inspector: nothing selected";
    else if (editor->selected == StageEditor::STAGE)
        title->text = "stage settings: " + live->name;
    else
        title->text = "inspector: " + live->name;
    // An edit can shorten the list until the current page starts past its end; the first page is
    // shown then.
    if (First() >= shown_.size())
        page_ = 0;
    if (shown_.size() > rows.size())
        title->text += fmt::format(" (fields {}-{} of {}: press here for more)", First() + 1,
                                   std::min(First() + rows.size(), shown_.size()), shown_.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = First() + i;
        Object& row = rowButtons[i]->object();
        // Switched only when the state differs. Rows without a field are hidden, so that they
        // neither cover the field nor take its presses.
        if (row.activeSelf() != (at < shown_.size()))
            row.SetActive(at < shown_.size());
        if (at >= shown_.size()) {
            rows[i]->text.clear();
            continue;
        }
        const Row& r = shown_[at];
        const bool isPicked = picked && r.SameField(pick);
        // While typing, the picked row shows the typed text with an underscore as its cursor; the
        // real value comes back when typing ends.
        const std::string value = isPicked && typing ? typed + "_" : Shown(r.value);
        rows[i]->text = fmt::format("{}{} = {}", isPicked ? "> " : "", r.Label(), value);
    }
}
