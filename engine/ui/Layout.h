#pragma once
// Automatic layout: groups that place their children (grid, vertical, horizontal), the
// LayoutElement that tells a child's wished-for size, and ContentSizeFitter that sizes an
// object to what its content wants. Layout runs for every canvas before it is drawn, and at
// once through Canvas::ForceUpdateCanvases(). Sizes are canvas units.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Text.h"

namespace engine {

class GameObject;
class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;  // the groups leave this child alone
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;  // < 0: not set
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void SetLayout() = 0;         // places the children now
    virtual Vector2 PreferredSize() = 0;  // what the group needs for its children

    RectTransform* rectTransform() const;
    std::vector<RectTransform*> LayoutChildren() const;  // active, not ignoring layout

    // A child's wished-for size: its LayoutElement, else its own group's or text's
    // preferred size, else its current size.
    static Vector2 PreferredSizeOf(RectTransform* rt);
    // Fits and lays out every group in the tree under `root` (parents before children).
    static void LayoutTree(GameObject* root);

protected:
    // Where a block of `size` starts inside the padded rectangle, by childAlignment
    // (top-left corner, measured from the rectangle's top-left, y down).
    Vector2 AlignedStart(Vector2 size) const;
    // Places `child` with its top-left corner at `topLeft` (from the parent's top-left, y
    // down) and size `size`.
    static void Place(RectTransform* child, Vector2 topLeft, Vector2 size);
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // which way cells fill first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    Vector2 PreferredSize() override;
    // Columns and rows for `n` children in the current rectangle.
    void GridSize(int n, int& columns, int& rows) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;  // set the children's sizes from their preferred ones
    bool childControlHeight = true;
    bool childForceExpandWidth = true;  // across the group: fill the whole rectangle
    bool childForceExpandHeight = true;

protected:
    void Lay(bool vertical);
    Vector2 Preferred(bool vertical);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { Lay(true); }
    Vector2 PreferredSize() override { return Preferred(true); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { Lay(false); }
    Vector2 PreferredSize() override { return Preferred(false); }
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
    void Fit();
};

}  // namespace engine
