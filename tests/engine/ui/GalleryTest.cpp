// The interface gallery: every widget on one portrait screen, rendered offscreen and saved as
// ui-gallery.png in the build folder, so the look can be checked by eye.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

using namespace engine;

namespace {

// Feeds the song list. Its 200 rows of 110 units come to 22000 units against a view 760 high, so
// only a small part can show at once.
struct SongRows : ListViewDataSource {
    int GetNumberOfCells(RecyclingListView&) override { return 200; }
    float GetCellViewSize(RecyclingListView&, int) override { return 110; }
    ListViewCell* GetCellView(RecyclingListView& v, int row, int) override {
        // The name must match the kind registered with the list below. A cell may have shown
        // another row before, so everything that depends on the row, text and stripe colour, is
        // set on each call.
        auto* cell = v.GetCellView("Song");
        cell->GetComponentInChildren<Text>()->text =
            std::to_string(row + 1) + ".  Bài hát số " + std::to_string(row + 1);
        cell->GetComponent<Image>()->color =
            row % 2 ? Color::FromBytes(255, 255, 255) : Color::FromBytes(232, 240, 254);
        return cell;
    }
};

// Hangs a widget from the top centre of its parent: x counts from the middle and y is negative
// downwards, in canvas units. At two units per pixel, (-340, -370) lands on pixel (100, 185),
// where the first button's blue is checked at the end.
RectTransform* Place(RectTransform* rt, float x, float y) {
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

}  // namespace

TEST(Gallery, RendersEveryWidgetToAPicture) {
    Harness h;
    auto* renderer = InstallOffscreenRenderer(h, 540, 960);
    if (!renderer) GTEST_SKIP() << "no offscreen renderer here";
    auto* canvas = UI::CreateCanvas("Gallery", {1080, 1920}, 0);
    Transform* root = canvas->transform();
    UI::CreateEventSystem();

    // Siblings made later are drawn over earlier ones, so the background has to come first.
    auto* bg = UI::CreateImage(root, "Background", Color::FromBytes(246, 247, 251), {0, 0});
    bg->rectTransform()->Stretch();
    auto* header = UI::CreateImage(root, "Header", Color::FromBytes(103, 58, 183), {0, 200});
    // Anchored to both top corners with its pivot on the top edge, the header takes its width from
    // the canvas and hangs 200 units, or 100 px, down.
    header->rectTransform()->SetAnchors({0, 1}, {1, 1});
    header->rectTransform()->SetPivot({0.5f, 1});
    header->rectTransform()->SetSizeDelta({0, 200});
    auto* title = UI::CreateText(header->transform(), "Title",
                                 "Brindle  <color=#ffd54f>UI</color> gallery", 64);
    title->bold = true;
    title->rectTransform()->Stretch();
    auto* sub = UI::CreateText(root, "Sub", "Xin chào! Điểm cao: 1.234.567", 40,
                               Color::FromBytes(60, 64, 72), TextAnchor::MiddleCenter, {1000, 70});
    Place(sub->rectTransform(), 0, -250);

    // Buttons: normal, pressed-looking, disabled.
    const char* labels[] = {"Chơi ngay", "Yêu thích", "Khoá"};
    Color colors[] = {Color::FromBytes(66, 133, 244), Color::FromBytes(234, 67, 53),
                      Color::FromBytes(52, 168, 83)};
    for (int i = 0; i < 3; ++i) {
        auto* b = UI::CreateButton(root, "Button", labels[i], {320, 120}, colors[i]);
        // The centres fall at -340, 0 and 340, which leaves 20 units between buttons 320 wide.
        Place(b->rectTransform(), -340.0f + 340 * i, -370);
        if (i == 2) b->interactable = false;
    }

    // Toggles, slider.
    auto* group = root->gameObject()->AddComponent<ToggleGroup>();
    for (int i = 0; i < 2; ++i) {
        auto* t = UI::CreateToggle(root, "Toggle", i ? "Ca sĩ" : "Tên bài", {420, 90});
        Place(t->rectTransform(), -260.0f + 520 * i, -510);
        t->SetGroup(group);
        t->SetIsOn(i == 0);
    }
    auto* slider = UI::CreateSlider(root, "Volume", {900, 60});
    Place(slider->rectTransform(), 0, -620);
    slider->SetValue(0.6f);

    // Input fields: one typed in, one showing its placeholder.
    auto* name = UI::CreateInputField(root, "Name", "Nhập tên", {440, 110});
    Place(name->rectTransform(), -250, -730);
    name->SetText("Player123");
    auto* search = UI::CreateInputField(root, "Search", "Tìm bài hát...", {440, 110});
    Place(search->rectTransform(), 250, -730);

    // A scrolling list on the left, a radial timer over a picture on the right.
    auto* list = UI::CreateListView(root, "Songs", {560, 760});
    Place(static_cast<RectTransform*>(list->transform()), -230, -1210);
    list->spacing = 6;
    // Builds one "Song" cell, and must be registered before ReloadData asks for rows. The Image
    // sits on the cell's own object and the Text on a child, because SongRows looks them up in
    // exactly those places.
    list->RegisterCellKind("Song", [](Transform* parent) {
        auto* rt = UI::CreateRect("Row", parent, {0, 110});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->SetSprite(UI::RoundedSprite());
        img->type = Image::Type::Sliced;
        for (float& b : img->border) b = UI::ROUNDED_BORDER;
        auto* t = UI::CreateText(rt, "Label", "", 38, Color::FromBytes(40, 44, 52),
                                 TextAnchor::MiddleLeft);
        t->rectTransform()->Stretch();
        // After Stretch this moves only the left and bottom edges, here 30 units in from the left
        // and none from the bottom, so the label keeps clear of the rounded edge.
        t->rectTransform()->SetOffsetMin({30, 0});
        return rt->gameObject()->AddComponent<ListViewCell>();
    });
    // The list is given a pointer, so this local has to stay alive through the frame drawn below.
    SongRows rows;
    list->SetDataSource(&rows);
    list->ReloadData();
    // A row and its gap take 116 units, so 170 starts the view 54 units into the second row and
    // the picture shows a row cut off at the edge.
    list->SetScrollPosition(170);

    auto* disc = UI::CreateImage(root, "Disc", Color::FromBytes(255, 193, 7), {380, 380},
                                 UI::CircleSprite());
    Place(disc->rectTransform(), 280, -1000);
    auto* timer = UI::CreateImage(disc->transform(), "Timer", Color::FromBytes(233, 30, 99, 230),
                                  {380, 380}, UI::CircleSprite());
    timer->type = Image::Type::Filled;
    timer->fillMethod = Image::FillMethod::Radial360;
    timer->fillOrigin = 2;  // from the top, clockwise
    // 0.65 of a turn is 234 degrees, so the yellow disc stays uncovered from there round to the
    // top, on its left side.
    timer->fillAmount = 0.65f;
    auto* count = UI::CreateText(disc->transform(), "Count", "7", 150, Color::White());
    count->bold = true;
    count->rectTransform()->Stretch();

    // A panel with a grid of ball colours.
    auto* panel = UI::CreatePanel(root, "Store", Color::FromBytes(38, 50, 56), {380, 330});
    Place(panel->rectTransform(), 280, -1430);
    // Four columns need 2 x 24 + 4 x 70 + 3 x 16 = 376 of the 380 units; a fifth would not fit.
    // The 12 balls then make three rows, 290 units high in a panel of 330.
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {70, 70};
    grid->spacing = {16, 16};
    grid->padding = {24, 24, 24, 24};
    // Over i = 0 to 11 red climbs from 0.3 to 0.96 and green falls from 0.9 to 0.35, while blue
    // cycles through 0.5, 0.7 and 0.9, so each channel stays within 0 to 1.
    for (int i = 0; i < 12; ++i)
        UI::CreateImage(panel->transform(), "Ball",
                        Color{0.3f + 0.06f * i, 0.9f - 0.05f * i, 0.5f + (i % 3) * 0.2f, 1},
                        {70, 70}, UI::CircleSprite());

    auto* footer = UI::CreatePanel(root, "Toast", Color::FromBytes(33, 33, 33, 220), {700, 100});
    Place(footer->rectTransform(), 0, -1750);
    auto* toast =
        UI::CreateText(footer->transform(), "Text", "Thêm bài hát vào yêu thích thành công !", 34);
    toast->rectTransform()->Stretch();

    // The widgets so far exist only as objects; the frame has to run before there are pixels to
    // read.
    h.Step();
    PixelImage shot = renderer->ReadPixels();
    ASSERT_EQ(shot.width, 540);
    std::string path = std::string(BRINDLE_BIN_DIR) + "/../ui-gallery.png";
    // Saved before the colour checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(shot.SavePNG(path));
    std::printf("gallery written to %s\n", path.c_str());

    // A few pixels that must be there: the header's purple, the first button's blue, the
    // slider's orange fill at 30 % of its width, the timer's pink on the disc's upper right.
    auto near = [](Color a, Color b) {
        // Each channel may differ by up to 11 of 255, which leaves room for rounding and blending;
        // alpha is not compared.
        return std::abs(a.R8() - b.R8()) < 12 && std::abs(a.G8() - b.G8()) < 12 &&
               std::abs(a.B8() - b.B8()) < 12;
    };
    EXPECT_TRUE(near(shot.At(20, 20), Color::FromBytes(103, 58, 183)));
    EXPECT_TRUE(near(shot.At(100, 185), Color::FromBytes(66, 133, 244)));
    // The slider is 450 px wide around x = 270, so it starts at 45. The sample at x = 105 on its
    // middle row, 620 / 2 = 310, lies well inside the part filled by the value 0.6.
    EXPECT_TRUE(near(shot.At(270 - 225 + 60, 310), Color::FromBytes(251, 140, 0)));
    // The disc's centre is at pixel (410, 500) and its radius is 95. The sample is 60 px right and
    // 50 up, about 78 from the centre and 50 degrees clockwise from the top, so within the timer's
    // 234. The timer's pink is slightly transparent and blends with the disc, so the check asks
    // only that plain yellow is gone.
    EXPECT_FALSE(near(shot.At(270 + 140 + 60, 500 - 50), Color::FromBytes(255, 193, 7)));
}
