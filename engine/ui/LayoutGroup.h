#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {

class RectTransform;

// Places its object's active children (those with a rectangle) one after another from its top
// left corner, inside the padding. Each placed child is pinned to the top left of the group
// (anchors (0, 1)); its pivot is kept. With fitContent the group's own rectangle grows or
// shrinks along the stacking direction to hold them all (the content of a scrolled list).
//
// The UI system arranges every enabled group at the start of each frame and again before
// drawing, inner groups first, so a group of groups sees its children's fitted sizes.
class LayoutGroup : public Component {
  public:
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    bool fitContent = false;

    virtual void Arrange() = 0;

    // Live groups are on their scene's SceneList<LayoutGroup>.
    void OnEnable() final;
    void OnDisable() final;

  protected:
    std::vector<RectTransform*> Children() const;
    // Pins a child to the group's top left with its own top-left corner at (x, y) below it.
    static void Place(RectTransform& child, float x, float yDown, Vector2 size);
};

// A column: children top to bottom, `spacing` apart. With expandWidth each child is as wide as
// the group inside its padding; otherwise it keeps its width and is aligned by childAlignment
// (0 left, 0.5 centre, 1 right).
class VerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    bool expandWidth = true;
    float childAlignment = 0.0f;

    void Arrange() override;
};

// Cells of cellSize in rows, left to right then top to bottom, `spacing` apart. columns 0: as
// many as fit in the group's width. A partly filled row is centred when centerRows is on.
class GridLayoutGroup : public LayoutGroup {
  public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    int columns = 0;
    bool centerRows = false;

    // The columns in use for the group's current width.
    int ColumnCount() const;
    void Arrange() override;
};

}  // namespace engine::ui
