/*
 * Stacks a group's children in a column or a grid by writing their anchors, size and position.
 * Each Arrange collects the active children, walks them with offsets measured down from the
 * group's top left, and hands each to Place. The fitted height is set last; children hang from the
 * top edge, so changing it does not disturb their offsets.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (int i = 0; i < object().childCount(); ++i) {
        Object* c = object().GetChild(i);
        if (!c->activeSelf())
            continue;
        if (auto* r = c->GetComponent<RectTransform>())
            out.push_back(r);
    }
    return out;
}

// With equal anchors sizeDelta is the size itself. The position is that of the pivot, negative
// downwards: a 100 x 40 child with a centred pivot at x 10, yDown 20 gets (60, -40). Local scale
// is not considered, so a scaled child still takes its unscaled space.
void LayoutGroup::Place(RectTransform& child, float x, float yDown, Vector2 size) {
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    child.anchoredPosition = {x + child.pivot.x * size.x,
                              -(yDown + (1.0f - child.pivot.y) * size.y)};
}

void VerticalLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self)
        return;
    float inner = self->size().x - paddingLeft - paddingRight;
    float y = paddingTop;
    bool first = true;
    for (RectTransform* c : Children()) {
        if (!first)
            y += spacing;
        first = false;
        Vector2 s = c->size();
        if (expandWidth)
            s.x = std::max(inner, 0.0f);
        // The spare width is shared out by alignment: inner 300, child 100 and alignment 0.5 give
        // an offset of 100.
        float x = paddingLeft + (inner - s.x) * std::clamp(childAlignment, 0.0f, 1.0f);
        Place(*c, x, y, s);
        y += s.y;
    }
    if (fitContent)
        self->SetHeight(y + paddingBottom);
}

int GridLayoutGroup::ColumnCount() const {
    if (columns > 0)
        return columns;
    auto* self = GetComponent<RectTransform>();
    if (!self || cellSize.x <= 0.0f)
        return 1;
    float inner = self->size().x - paddingLeft - paddingRight;
    // n cells have only n - 1 gaps, so one spacing is added to the width first: inner 430, cells
    // of 100 and spacing 10 give 440 / 110 = 4.
    int n = mathf::SaturatedInt(std::floor((inner + spacing.x) / (cellSize.x + spacing.x)));
    // At least one column, because Arrange divides by this count.
    return std::max(n, 1);
}

void GridLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self)
        return;
    std::vector<RectTransform*> cells = Children();
    int cols = ColumnCount();
    int count = static_cast<int>(cells.size());
    // Rounds up: 7 cells in 3 columns make 9 / 3 = 3 rows.
    int rows = (count + cols - 1) / cols;
    float inner = self->size().x - paddingLeft - paddingRight;
    for (int i = 0; i < count; ++i) {
        int row = i / cols;
        int col = i % cols;
        float x = paddingLeft + static_cast<float>(col) * (cellSize.x + spacing.x);
        if (centerRows) {
            // The last row may hold fewer cells: 7 - 2 * 3 = 1. Full rows are centred too, when
            // the width leaves room over.
            int inRow = std::min(cols, count - row * cols);
            float used =
                static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
            x += (inner - used) * 0.5f;
        }
        float y = paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y);
        Place(*cells[static_cast<std::size_t>(i)], x, y, cellSize);
    }
    if (fitContent) {
        float h = rows > 0 ? static_cast<float>(rows) * cellSize.y +
                                 static_cast<float>(rows - 1) * spacing.y
                           : 0.0f;
        self->SetHeight(paddingTop + h + paddingBottom);
    }
}

void LayoutGroup::OnEnable() {
    SceneList<LayoutGroup>::Of(scene()).Add(this);
}

void LayoutGroup::OnDisable() {
    SceneList<LayoutGroup>::Of(scene()).Remove(this);
}

}  // namespace engine::ui
