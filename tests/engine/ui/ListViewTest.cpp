#include <gtest/gtest.h>

#include <string>

#include "UITestRig.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// 10,000 rows of 100 units; every 10th row is a shorter notice row of another kind.
struct Rows : ListViewDataSource {
    int count = 10000;
    int asked = 0;
    int GetNumberOfCells(RecyclingListView&) override { return count; }
    float GetCellViewSize(RecyclingListView&, int row) override { return row % 10 == 9 ? 50 : 100; }
    ListViewCell* GetCellView(RecyclingListView& v, int row, int) override {
        ++asked;
        auto* cell = v.GetCellView(row % 10 == 9 ? "Notice" : "Song");
        if (auto* t = cell->GetComponentInChildren<Text>(true))
            t->text = "Row " + std::to_string(row);
        return cell;
    }
};

// The list's viewport is 800 units tall (816 minus its 8-unit margins): 8 to 10 rows show.
struct ListRig : UIRig {
    Rows rows;
    RecyclingListView* list = UI::CreateListView(root, "List", {600, 816});
    ListRig() {
        for (const char* kind : {"Song", "Notice"})
            list->RegisterCellKind(kind, [](Transform* parent) {
                auto* rt = UI::CreateRect("Cell", parent, {0, 100});
                UI::CreateText(rt, "Label", "", 30);
                return rt->gameObject()->AddComponent<ListViewCell>();
            });
        list->SetDataSource(&rows);
        list->ReloadData();
    }
    // Every visible row has the cell of its own kind, placed at its own offset.
    void ExpectConsistent() {
        for (int row = list->StartDataIndex(); row <= list->EndDataIndex(); ++row) {
            auto* cell = list->GetCellViewAtDataIndex(row);
            ASSERT_NE(cell, nullptr) << row;
            EXPECT_EQ(cell->dataIndex, row);
            EXPECT_EQ(cell->cellIdentifier, row % 10 == 9 ? "Notice" : "Song");
            EXPECT_EQ(cell->GetComponentInChildren<Text>()->text, "Row " + std::to_string(row));
            EXPECT_TRUE(cell->gameObject()->activeSelf());
        }
    }
    // Top of a row (canvas units from the top of the list) from the formula of the data.
    static float Top(int row) { return row * 100.0f - (row / 10) * 50.0f; }
};

}  // namespace

TEST(RecyclingListView, ShowsOnlyTheVisibleRowsAndReusesCellsWhileScrolling) {
    ListRig r;
    EXPECT_EQ(r.list->NumberOfCells(), 10000);
    EXPECT_EQ(r.list->StartDataIndex(), 0);
    EXPECT_EQ(r.list->EndDataIndex(), 7);  // rows 0–7 fill the 800 units exactly
    r.ExpectConsistent();

    int most = 0;
    for (int frame = 0; frame < 600; ++frame) {  // 37 units a frame: rows come and go
        r.list->SetScrollPosition(r.list->ScrollPosition() + 37);
        r.h.Step();
        most = std::max(most, r.list->ActiveCellCount());
    }
    r.ExpectConsistent();
    EXPECT_GT(r.list->StartDataIndex(), 200);
    EXPECT_LE(most, 10);
    // Cells alive (shown plus kept aside) never pass the visible rows plus two.
    EXPECT_LE(r.list->CreatedCellCount(), most + 2);
    EXPECT_EQ(r.list->ActiveCellCount() + r.list->RecycledCellCount(), r.list->CreatedCellCount());
}

TEST(RecyclingListView, JumpsAndScrollsToARow) {
    ListRig r;
    r.list->JumpToDataIndex(5000);
    EXPECT_EQ(r.list->StartDataIndex(), 5000);
    EXPECT_FLOAT_EQ(r.list->ScrollPosition(), ListRig::Top(5000));
    r.ExpectConsistent();
    // The row's top edge is at the view's top edge.
    Vector3 cell[4], view[4];
    r.list->GetCellViewAtDataIndex(5000)->rectTransform()->GetWorldCorners(cell);
    r.list->scrollRect()->viewport->GetWorldCorners(view);
    EXPECT_NEAR(cell[1].y, view[1].y, 1e-2f);

    // A row in the middle of the view; the last row can only come to the bottom.
    r.list->JumpToDataIndex(5000, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(r.list->ScrollPosition(), ListRig::Top(5000) + 50 - 400);
    r.list->JumpToDataIndex(9999);
    EXPECT_FLOAT_EQ(r.list->ScrollPosition(), r.list->ScrollSize());
    EXPECT_EQ(r.list->EndDataIndex(), 9999);
    EXPECT_FLOAT_EQ(r.list->NormalizedScrollPosition(), 1);

    // Scrolling there over 2 s with a quadratic ease in-out: halfway after 1 s.
    r.list->JumpToDataIndex(0);
    bool arrived = false;
    int scrolled = 0;
    r.list->scrollerScrolled.Subscribe([&](RecyclingListView&, float, float) { ++scrolled; });
    r.list->ScrollToDataIndex(12, 2.0f, Ease::InOutQuad, [&] { arrived = true; });
    r.h.Step(60);
    EXPECT_NEAR(r.list->ScrollPosition(), ListRig::Top(12) / 2, 1);
    r.h.Step(60);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(r.list->StartDataIndex(), 12);
    EXPECT_GT(scrolled, 100);
    r.ExpectConsistent();
}

TEST(RecyclingListView, ReloadKeepsThePlaceOrClampsItAndAnEmptySourceShowsNothing) {
    ListRig r;
    r.list->JumpToDataIndex(300);
    r.rows.count = 20;  // far fewer rows now: the list comes to its end
    r.list->ReloadData();
    EXPECT_FLOAT_EQ(r.list->ScrollPosition(), r.list->ScrollSize());
    EXPECT_EQ(r.list->EndDataIndex(), 19);
    r.ExpectConsistent();
    r.list->ReloadData(0);  // to the top
    EXPECT_EQ(r.list->StartDataIndex(), 0);
    r.list->SetNormalizedScrollPosition(0.5f);  // what a slider beside the list does
    EXPECT_FLOAT_EQ(r.list->ScrollPosition(), r.list->ScrollSize() / 2);

    r.rows.count = 0;
    r.list->ReloadData();
    EXPECT_EQ(r.list->ActiveCellCount(), 0);
    EXPECT_EQ(r.list->StartDataIndex(), -1);
    r.list->JumpToDataIndex(3);  // nothing to jump to, nothing happens
    EXPECT_EQ(r.list->ScrollPosition(), 0);
}

TEST(RecyclingListView, ADataSourceThatGoesAwayEmptiesTheList) {
    UIRig r;
    struct Owned : Component, ListViewDataSource {
        int GetNumberOfCells(RecyclingListView&) override { return 50; }
        float GetCellViewSize(RecyclingListView&, int) override { return 100; }
        ListViewCell* GetCellView(RecyclingListView& v, int, int) override {
            return v.GetCellView("Row");
        }
    };
    auto* list = UI::CreateListView(r.root, "List", {600, 816});
    list->RegisterCellKind("Row", [](Transform* p) {
        return UI::CreateRect("Row", p, {0, 100})->gameObject()->AddComponent<ListViewCell>();
    });
    auto* owner = GameObject::Create("Screen")->AddComponent<Owned>();
    list->SetDataSource(owner, owner);
    list->ReloadData();
    EXPECT_GT(list->ActiveCellCount(), 0);
    Destroy(owner->gameObject());
    r.h.Step(2);  // the list never calls a destroyed source
    EXPECT_EQ(list->ActiveCellCount(), 0);
    list->SetScrollPosition(500);
    EXPECT_EQ(list->ActiveCellCount(), 0);
}
