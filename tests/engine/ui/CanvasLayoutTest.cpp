#include <gtest/gtest.h>

#include <cmath>

#include "UITestRig.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

using namespace engine;

TEST(CanvasScaler, ScaleFollowsTheMatchedSideOfTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
    } cases[] = {
        {540, 960, 0, 0.5f},  // a 9:16 phone: both sides agree
        {540, 960, 1, 0.5f},
        {1536, 2048, 0, 1536.0f / 1080.0f},  // a 3:4 tablet matched by width
        {1536, 2048, 1, 2048.0f / 1920.0f},  // ... and by height
        {1536, 2048, 0.5f, std::sqrt(1536.0f / 1080.0f * 2048.0f / 1920.0f)},
    };
    for (auto c : cases) {
        UIRig r;
        r.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        Screen::SetResolution(c.w, c.h);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(r.canvas->scaleFactor(), c.scale, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
        // The canvas covers the screen in canvas units.
        Rect rect = r.canvas->rectTransform()->rect();
        EXPECT_NEAR(rect.width * c.scale, c.w, 0.01f);
        EXPECT_NEAR(rect.height * c.scale, c.h, 0.01f);
        EXPECT_EQ(r.canvas->rectTransform()->worldRect(), (Rect{0, 0, float(c.w), float(c.h)}));
    }
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale({0, 960}, {1080, 1920}, 0), 1);  // no screen
}

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    UIRig r;  // the canvas is 1080x1920 units, its world rectangle the 540x960 screen
    auto* corner = UI::CreateRect("TopRight", r.root, {200, 100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-20, -40});
    Vector3 c[4];
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 540 - 10, 1e-3f);  // 20 units = 10 px in from the right edge
    EXPECT_NEAR(c[2].y, 960 - 20, 1e-3f);
    EXPECT_NEAR(c[0].x, 540 - 10 - 100, 1e-3f);

    auto* band = UI::CreateRect("Band", r.root, {0, 0});
    band->SetAnchors({0, 0}, {1, 0.25f});
    band->SetSizeDelta({-100, 0});
    EXPECT_EQ(band->rect().width, 980);
    EXPECT_EQ(band->rect().height, 480);
    band->SetOffsetMin({10, 10});
    EXPECT_NEAR(band->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(band->offsetMax().x, -50, 1e-3f);  // the other edge stays

    // A child stretched over its parent follows the parent's size.
    auto* inner = UI::CreateRect("Inner", band, {0, 0});
    inner->Stretch();
    band->SetSizeDelta({0, 0});
    EXPECT_EQ(inner->rect().width, 1080);

    // Moving the transform from outside (a tween on its local position) shows in the
    // anchored position.
    corner->SetLocalPosition(corner->LocalPosition() + Vector3{0, 50, 0});
    EXPECT_NEAR(corner->anchoredPosition().y, 10, 1e-3f);

    // Resizing the screen keeps the anchored position: the corner stays at the corner.
    Screen::SetResolution(1080, 1920);
    Canvas::ForceUpdateCanvases();
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 1080 - 20, 1e-3f);
    EXPECT_TRUE(corner->ContainsScreenPoint({1000, 20}));
}

TEST(GridLayout, PlacesChildrenInRowsAndColumns) {
    UIRig r;
    auto* grid = UI::CreateRect("Grid", r.root, {400, 400});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->padding.left = 5;
    g->padding.top = 7;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(UI::CreateRect("Cell", grid, {1, 1}));
    UI::CreateRect("Hidden", grid, {1, 1})->gameObject()->SetActive(false);  // not laid out
    Canvas::ForceUpdateCanvases();
    auto topLeft = [&](RectTransform* k) {  // from the grid's top-left corner, y down
        Vector3 c[4];
        k->GetWorldCorners(c);
        Vector3 gc[4];
        grid->GetWorldCorners(gc);
        return Vector2{(c[1].x - gc[1].x) * 2, (gc[1].y - c[1].y) * 2};  // px → canvas units
    };
    EXPECT_EQ(topLeft(kids[0]), (Vector2{5, 7}));
    EXPECT_EQ(topLeft(kids[2]), (Vector2{225, 7}));
    EXPECT_EQ(topLeft(kids[3]), (Vector2{5, 77}));
    EXPECT_EQ(kids[4]->rect().size(), (Vector2{100, 50}));
    EXPECT_EQ(g->PreferredSize(), (Vector2{5 + 320, 7 + 120}));

    g->constraint = GridLayoutGroup::Constraint::Flexible;  // as many columns as fit in 400
    int cols = 0, rows = 0;
    g->GridSize(5, cols, rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
}

TEST(VerticalLayout, StacksPreferredHeightsAndALayoutElementWins) {
    UIRig r;
    auto* col = UI::CreateRect("Column", r.root, {300, 1000});
    auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    auto* a = UI::CreateRect("A", col, {50, 80});
    auto* b = UI::CreateRect("B", col, {50, 80});
    b->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 200;
    auto* fitted = col->gameObject()->AddComponent<ContentSizeFitter>();
    fitted->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(a->rect().width, 300);  // forced to the column's width
    EXPECT_EQ(b->rect().height, 200);
    EXPECT_EQ(col->rect().height, 80 + 10 + 200);
}
