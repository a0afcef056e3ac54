#include "game/devtools/StageEditorPanel.h"

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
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
constexpr int PER_ROW = 14;

ui::RectTransform* Place(Object* o, Vector2 anchor, Vector2 pivot, Vector2 at, Vector2 size) {
    auto* rect = o->AddComponent<ui::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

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
    text->raycastTarget = false;
    return text;
}

// The first sprite a template draws: its palette picture.
bool TemplateArt(const std::string& path, std::string& atlas, std::string& sprite) {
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

StageEditorPanel* StageEditorPanel::Build(engine::Scene& scene, StageEditor& editor) {
    Object* canvasObject = scene.CreateObject("EditorPanel");
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->sortingOrder = 100;
    auto* panel = canvasObject->AddComponent<StageEditorPanel>();
    panel->editor = &editor;

    // The tool line and the inspector, over the top of the field.
    Object* top = scene.CreateObject("Top", canvasObject);
    Place(top, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -6.0f}, {888.0f, 40.0f});
    top->AddComponent<ui::Image>()->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    panel->status = Label(scene, top, 22.0f, ui::TextAnchor::MiddleLeft);

    Object* inspector = scene.CreateObject("Inspector", canvasObject);
    Place(inspector, {1.0f, 1.0f}, {1.0f, 1.0f}, {-6.0f, -50.0f},
          {420.0f, 26.0f * (INSPECTOR_ROWS + 1)});
    inspector->AddComponent<ui::Image>()->color = engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    Object* titleObject = scene.CreateObject("Title", inspector);
    Place(titleObject, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {420.0f, 26.0f});
    panel->title = Label(scene, titleObject, 20.0f, ui::TextAnchor::MiddleLeft);
    for (int i = 0; i < INSPECTOR_ROWS; ++i) {
        Object* row = scene.CreateObject(fmt::format("Row{}", i), inspector);
        Place(row, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, -26.0f * static_cast<float>(i + 1)},
              {420.0f, 26.0f});
        auto* image = row->AddComponent<ui::Image>();
        image->color = engine::Color{1.0f, 1.0f, 1.0f, 0.04f};
        auto* button = row->AddComponent<ui::Button>();
        button->targetGraphic = engine::Ref<ui::Graphic>(image);
        button->onClick.AddListener([panel, i] { panel->PressRow(static_cast<std::size_t>(i)); });
        panel->rows.push_back(Label(scene, row, 18.0f, ui::TextAnchor::MiddleLeft));
    }

    // The palette under the field: the tools, then the obstacle templates.
    struct Item {
        std::string label;
        std::function<void()> pick;
        std::string atlas, sprite;
    };
    std::vector<Item> items;
    auto tool = [&editor](StageEditor::Tool t) { return [&editor, t] { editor.tool = t; }; };
    items.push_back({"select", tool(StageEditor::Tool::Select), {}, {}});
    items.push_back(
        {"wall", tool(StageEditor::Tool::Wall), "Image/Obstacles/Obstacles.json", "Wall"});
    items.push_back({"spawner", tool(StageEditor::Tool::Spawner), {}, {}});
    items.push_back({"line", tool(StageEditor::Tool::Line), {}, {}});
    items.push_back({"erasable", tool(StageEditor::Tool::ErasableLine), {}, {}});
    for (std::size_t i = 0; i < editor.palette.size(); ++i) {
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
    const float left = (900.0f - CELL * PER_ROW) / 2.0f;
    const int rowsOfCells = static_cast<int>((items.size() + PER_ROW - 1) / PER_ROW);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int col = static_cast<int>(i) % PER_ROW;
        const int line = rowsOfCells - 1 - static_cast<int>(i) / PER_ROW;
        Object* cell = scene.CreateObject("Palette_" + items[i].label, canvasObject);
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
            image->raycastTarget = false;
        } else {
            Label(scene, cell, 14.0f, ui::TextAnchor::MiddleCenter)->text = items[i].label;
        }
    }
    return panel;
}

void StageEditorPanel::PressRow(std::size_t row) {
    if (row >= shown_.size())
        return;
    const Row& r = shown_[row];
    pickedComponent = r.component;
    pickedField = r.field;
    if (r.value == "true" || r.value == "false")
        editor->SetField(editor->selected, r.component, r.field, Json(r.value != "true"));
}

void StageEditorPanel::Step(float direction) {
    for (const Row& r : shown_)
        if (r.component == pickedComponent && r.field == pickedField) {
            const Json value = Json::parse(r.value, nullptr, false);
            if (value.is_number_integer())
                editor->SetField(editor->selected, r.component, r.field,
                                 Json(value.get<long long>() + static_cast<long long>(direction)));
            else if (value.is_number())
                editor->SetField(
                    editor->selected, r.component, r.field,
                    Json(std::round((value.get<double>() + 0.05 * direction) * 1000.0) / 1000.0));
            return;
        }
}

void StageEditorPanel::Update() {
    if (!editor)
        return;
    if (engine::Input::GetKeyDown('j'))
        Step(-1.0f);
    else if (engine::Input::GetKeyDown('k'))
        Step(1.0f);

    static constexpr const char* TOOLS[] = {"select",   "wall", "spawner",      "goal",
                                            "obstacle", "line", "erasable line"};
    std::string toolName = TOOLS[static_cast<int>(editor->tool)];
    if (editor->tool == StageEditor::Tool::Obstacle && !editor->palette.empty())
        toolName += " " + editor->palette[editor->paletteIndex % editor->palette.size()];
    const std::string firstLine = editor->message.substr(0, editor->message.find('\n'));
    status->text = fmt::format("{} | grid {} | {}{}", toolName, editor->snap ? "0.05" : "off",
                               editor->messageIsError ? "! " : "", firstLine);
    status->color =
        editor->messageIsError ? engine::Color{1.0f, 0.55f, 0.5f, 1.0f} : engine::Color::White();

    // The inspector: the fields of the selected object's components, as the stage has them now.
    shown_.clear();
    const Object* live = editor->LiveObject(editor->selected);
    title->text = live ? "inspector: " + live->name : "inspector: nothing selected";
    if (live) {
        const Json object = engine::ToTemplateJson(*live);
        for (const Json& c : object.value("components", Json::array())) {
            const std::string type = c.value("type", std::string());
            if (type.empty() || type == "SpriteRenderer" || type == "TextLabel" ||
                type == "SpriteAnimator" || type == "ParticleEmitter")
                continue;
            for (const auto& [field, value] : c.items())
                if (field != "type" && field != "enabled" && !value.is_object())
                    shown_.push_back({type, field, value.dump()});
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i >= shown_.size()) {
            rows[i]->text.clear();
            continue;
        }
        const Row& r = shown_[i];
        std::string value = r.value.size() > 28 ? r.value.substr(0, 25) + "..." : r.value;
        const bool picked = r.component == pickedComponent && r.field == pickedField;
        rows[i]->text =
            fmt::format("{}{}.{} = {}", picked ? "> " : "", r.component, r.field, value);
    }
}
