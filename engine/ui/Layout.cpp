/*
 * Measures interface objects and places the children of layout groups. LayoutTree walks down from
 * a root: each object is fitted to its content, its group places the children, then the children
 * are visited. Measuring goes the other way, since PreferredSizeOf asks a nested group, which may
 * ask its own children in turn. Placement is worked out from the parent's top-left corner with y
 * down, and Place converts it to anchored positions.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    // Direct children only, in sibling order, which decides the slot each one gets.
    for (auto* c : transform()->Children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        if (auto* le = rt->gameObject()->GetComponent<LayoutElement>();
            le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

// Starts from the current size, lets an enabled group or else a text replace it, then applies the
// LayoutElement axis by axis. Minimums come last and win: a text 80 wide with preferredWidth 60
// and minWidth 70 gives 70.
Vector2 LayoutGroup::PreferredSizeOf(RectTransform* rt) {
    Rect r = rt->rect();
    Vector2 size{r.width, r.height};
    GameObject* go = rt->gameObject();
    if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) {
        size = g->PreferredSize();
    } else if (auto* t = go->GetComponent<Text>(); t && t->enabled()) {
        size = {t->preferredWidth(), t->preferredHeight()};
    }
    if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
        if (le->minWidth >= 0) size.x = std::max(size.x, le->minWidth);
        if (le->minHeight >= 0) size.y = std::max(size.y, le->minHeight);
    }
    return size;
}

Vector2 LayoutGroup::AlignedStart(Vector2 size) const {
    Rect r = rectTransform()->rect();
    float innerW = r.width - padding.left - padding.right;
    float innerH = r.height - padding.top - padding.bottom;
    // Relies on the TextAnchor values running row by row, three to a row: 5 gives fx 1 and fy 0.5,
    // right and middle. A block larger than the inner area makes the leftover negative, so centred
    // or right-aligned blocks stick out on the left.
    int a = static_cast<int>(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    return {padding.left + (innerW - size.x) * fx, padding.top + (innerH - size.y) * fy};
}

// Pins both anchors to the parent's top-left corner, so the size delta is the size itself. The
// pivot is measured from the bottom, hence 1 - p.y, and y is negated because anchored positions go
// up. For topLeft (10, 20), size 100 x 40 and a centred pivot, the position is (60, -40).
void LayoutGroup::Place(RectTransform* child, Vector2 topLeft, Vector2 size) {
    child->SetAnchors({0, 1}, {0, 1});
    child->SetSizeDelta(size);
    Vector2 p = child->pivot();
    child->SetAnchoredPosition({topLeft.x + p.x * size.x, -(topLeft.y + (1 - p.y) * size.y)});
}

void LayoutGroup::LayoutTree(GameObject* root) {
    if (!root || !root->activeInHierarchy()) return;
    // The order matters: SetLayout reads the rectangle Fit may have resized, and children are
    // visited after their parent's group may have sized them. An inactive object stops the walk
    // for its whole subtree.
    if (auto* f = root->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
    if (auto* g = root->GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout();
    for (auto* c : root->transform()->Children()) LayoutTree(c->gameObject());
}

// ---- grid ----

void GridLayoutGroup::GridSize(int n, int& cols, int& rows) const {
    cols = rows = 0;
    if (n <= 0) return;
    // Counts below 1 act as 1, which keeps the divisions valid. Rows are rounded up: 7 children in
    // 3 columns need 3 rows, while 2 children use just 2 columns.
    int k = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::min(k, n);
        rows = (n + k - 1) / k;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::min(k, n);
        cols = (n + k - 1) / k;
    } else {
        Rect r = rectTransform()->rect();
        float inner = r.width - padding.left - padding.right;
        // The last cell has no gap after it, so one spacing is added before dividing: 320 units
        // with cells of 100 and gaps of 10 give 330 / 110 = 3 columns. The 0.001 keeps rounding
        // error from losing a column that fits exactly.
        int fit = cellSize.x + spacing.x > 0
                      ? static_cast<int>(
                            std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x)))
                      : n;
        cols = std::clamp(fit, 1, n);
        rows = (n + cols - 1) / cols;
    }
}

void GridLayoutGroup::SetLayout() {
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    int cols = 0, rows = 0;
    GridSize(n, cols, rows);
    // Must come before the loop's arithmetic, since cols and rows are zero for an empty grid.
    if (n == 0) return;
    Vector2 block{cols * cellSize.x + (cols - 1) * spacing.x,
                  rows * cellSize.y + (rows - 1) * spacing.y};
    Vector2 start = AlignedStart(block);
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        // Child 1 goes to the second column when filling horizontally, and to the second row when
        // filling vertically if there is one.
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rows;
            col = i / rows;
        }
        // Mirrors the finished slot, so with 3 columns, column 0 becomes 2 and a partly filled
        // last row leaves its gap on the left.
        if (fromRight) col = cols - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        Place(kids[static_cast<size_t>(i)],
              {start.x + col * (cellSize.x + spacing.x), start.y + row * (cellSize.y + spacing.y)},
              cellSize);
    }
}

Vector2 GridLayoutGroup::PreferredSize() {
    int n = static_cast<int>(LayoutChildren().size()), cols = 0, rows = 0;
    GridSize(n, cols, rows);
    // The clamps to zero leave an empty grid with its padding alone. A flexible grid takes its
    // column count from the current width, so its height follows that width.
    float w = padding.left + padding.right + std::max(0, cols) * cellSize.x +
              std::max(0, cols - 1) * spacing.x;
    float h = padding.top + padding.bottom + std::max(0, rows) * cellSize.y +
              std::max(0, rows - 1) * spacing.y;
    return {w, h};
}

// ---- rows and columns ----

Vector2 HorizontalOrVerticalLayoutGroup::Preferred(bool vertical) {
    float along = 0, across = 0;
    auto kids = LayoutChildren();
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = PreferredSizeOf(kids[i]);
        along += vertical ? s.y : s.x;
        across = std::max(across, vertical ? s.x : s.y);
        if (i + 1 < kids.size()) along += spacing;
    }
    float padAlong = vertical ? padding.top + padding.bottom : padding.left + padding.right;
    float padAcross = vertical ? padding.left + padding.right : padding.top + padding.bottom;
    return vertical ? Vector2{across + padAcross, along + padAlong}
                    : Vector2{along + padAlong, across + padAcross};
}

void HorizontalOrVerticalLayoutGroup::Lay(bool vertical) {
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    Rect r = rectTransform()->rect();
    float innerW = r.width - padding.left - padding.right;
    float innerH = r.height - padding.top - padding.bottom;
    // The first pass settles every size and the total length, because the starting point depends
    // on that total; the second pass places the children.
    std::vector<Vector2> sizes;
    float along = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 pref = PreferredSizeOf(kids[i]);
        Rect cur = kids[i]->rect();
        Vector2 s{childControlWidth ? pref.x : cur.width, childControlHeight ? pref.y : cur.height};
        // Expansion works across the group only, and overrides the preferred or current size
        // chosen above.
        if (vertical && childForceExpandWidth) s.x = innerW;
        if (!vertical && childForceExpandHeight) s.y = innerH;
        sizes.push_back(s);
        along += vertical ? s.y : s.x;
        if (i + 1 < kids.size()) along += spacing;
    }
    int a = static_cast<int>(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    // In a column with 200 units inside and 90 used, middle alignment starts 55 below the top
    // padding.
    float cursor =
        vertical ? padding.top + (innerH - along) * fy : padding.left + (innerW - along) * fx;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = sizes[i];
        // Across the group each child is aligned by itself; an expanded child leaves no room, so
        // its offset is zero.
        Vector2 topLeft = vertical ? Vector2{padding.left + (innerW - s.x) * fx, cursor}
                                   : Vector2{cursor, padding.top + (innerH - s.y) * fy};
        Place(kids[i], topLeft, s);
        cursor += (vertical ? s.y : s.x) + spacing;
    }
}

// ---- fitter ----

void ContentSizeFitter::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    // Goes through the shared measure, so a LayoutElement on the same object overrides its group
    // or text. With none of these, the wish is the current size.
    Vector2 want = LayoutGroup::PreferredSizeOf(rt);
    if (horizontalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, want.x);
    if (verticalFit == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, want.y);
}

}  // namespace engine
