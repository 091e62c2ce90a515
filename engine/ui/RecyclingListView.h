#pragma once
// A vertical list of any number of rows where only the visible rows have cells. A data source
// tells the row count, each row's height and the cell of a row; cells that scroll out of view
// are kept, by kind, and handed out again for rows that scroll in.
//
//   struct Songs : ListViewDataSource {
//       int GetNumberOfCells(RecyclingListView&) override { return n; }
//       float GetCellViewSize(RecyclingListView&, int row) override { return 180; }
//       ListViewCell* GetCellView(RecyclingListView& v, int row, int) override {
//           auto* cell = v.GetCellView("SongCell");   // a kept one, or a new one
//           ...fill it for `row`...
//           return cell;
//       }
//   };
//   list->SetDataSource(&songs);
//   list->ReloadData();
//   list->JumpToDataIndex(5000);
//   list->ScrollToDataIndex(12, 2.0f, Ease::InOutQuad);
//
// The list sits on an object with a ScrollRect (vertical); it makes the content rectangle
// itself when the scroll rect has none. Positions are canvas units from the top of the list.
// Cells are made by the factory registered for their kind, or else by the template of that
// name (Templates::Instantiate); a cell object carries a ListViewCell component.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class RecyclingListView;
class RectTransform;
class ScrollRect;
class Transform;

class ListViewCell : public Component {
public:
    std::string cellIdentifier;  // its kind: cells are reused only for rows of the same kind
    int dataIndex = -1;          // the row it shows; −1 while kept aside
    int cellIndex = -1;          // its place among the visible rows
    // Called for the cells on screen by RefreshActiveCellViews.
    virtual void RefreshCellView() {}
    RectTransform* rectTransform() const;
};

class ListViewDataSource {
public:
    virtual ~ListViewDataSource() = default;
    virtual int GetNumberOfCells(RecyclingListView& view) = 0;
    virtual float GetCellViewSize(RecyclingListView& view, int dataIndex) = 0;  // canvas units
    virtual ListViewCell* GetCellView(RecyclingListView& view, int dataIndex, int cellIndex) = 0;
};

class RecyclingListView : public Component {
public:
    float spacing = 0;  // canvas units between rows
    float paddingTop = 0;
    float paddingBottom = 0;
    // After the list moved: the view, its normalised scroll position (0 top, 1 bottom) and
    // the scroll position in canvas units.
    Event<RecyclingListView&, float, float> scrollerScrolled;

    // `owner`, when given, is watched: once it is destroyed the list has no data source.
    void SetDataSource(ListViewDataSource* source, Object* owner = nullptr);
    ScrollRect* scrollRect() const;
    RectTransform* content() const;

    // A cell of `kind`, active: a kept one, or a new one from the kind's factory or template.
    ListViewCell* GetCellView(const std::string& kind);
    void RegisterCellKind(const std::string& kind,
                          std::function<ListViewCell*(Transform* parent)> make);

    // Asks the data source again for everything; keeps the scroll position (clamped) unless
    // a normalised position 0–1 is given.
    void ReloadData(float normalizedPosition = -1);
    void RefreshActiveCellViews();
    void ClearAll();  // every cell back to the kept ones

    // Puts a row at a point of the view at once. viewportOffset: 0 top … 1 bottom of the view;
    // cellOffset: 0 top … 1 bottom of the row, the point that lands there.
    void JumpToDataIndex(int dataIndex, float viewportOffset = 0, float cellOffset = 0);
    // The same as a motion over `seconds` (real time); `done` runs when it arrives.
    Tween ScrollToDataIndex(int dataIndex, float seconds, Ease ease = Ease::InOutQuad,
                            std::function<void()> done = nullptr, float viewportOffset = 0,
                            float cellOffset = 0);
    float GetScrollPositionForDataIndex(int dataIndex, float viewportOffset = 0,
                                        float cellOffset = 0) const;

    float ScrollPosition() const;  // canvas units from the top
    void SetScrollPosition(float position);
    float ScrollSize() const;  // how far it can scroll (content height − view height, ≥ 0)
    float NormalizedScrollPosition() const;  // 0 top, 1 bottom (a vertical slider beside it)
    void SetNormalizedScrollPosition(float n);

    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    int StartDataIndex() const { return first_; }  // first visible row; −1 when empty
    int EndDataIndex() const { return last_; }     // last visible row
    ListViewCell* GetCellViewAtDataIndex(int dataIndex) const;
    int ActiveCellCount() const { return static_cast<int>(active_.size()); }
    int RecycledCellCount() const;
    int CreatedCellCount() const { return created_; }
    bool IsTweening() const { return tween_.IsActive(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float ViewHeight() const;
    float ContentHeight() const;
    int RowAt(float y) const;
    void EnsureContent();
    void Refresh(bool force);
    void Recycle(ListViewCell* cell);

    ListViewDataSource* source_ = nullptr;
    std::shared_ptr<ObjectLife> sourceLife_;
    bool sourceWatched_ = false;
    std::vector<float> sizes_;
    std::vector<double> offsets_;            // top of each row; offsets_[n] = end of the last
    std::vector<Ref<ListViewCell>> active_;  // by row, first_..last_
    std::map<std::string, std::vector<Ref<ListViewCell>>> kept_;
    std::map<std::string, std::function<ListViewCell*(Transform*)>> factories_;
    int first_ = -1, last_ = -2;
    int created_ = 0;
    float lastPosition_ = -1;
    float lastViewHeight_ = -1;
    Tween tween_;
    EventToken scrollToken_;
    bool inRefresh_ = false;
};

}  // namespace engine
