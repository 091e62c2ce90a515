/*
 * Shows a long list with cells for only the rows in view. ReloadData asks the source for the row
 * heights and builds a table of row tops; Refresh searches that table with the scroll position,
 * keeps the cells still in range, recycles the others and asks the source for the missing ones.
 * The source is expected to call GetCellView, which hands out a recycled cell before it makes one.
 * Scrolling, a changed view height and the position setters all lead to Refresh. Heights and row
 * count are read only in ReloadData, so changed data needs a reload.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenCore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

RectTransform* ListViewCell::rectTransform() const {
    return gameObject() ? gameObject()->ReplaceTransform<RectTransform>() : nullptr;
}

void RecyclingListView::SetDataSource(ListViewDataSource* source, Object* owner) {
    source_ = source;
    // Tells a source given without an owner, which is taken to be alive and must outlive its use
    // here, from one whose owner is gone. Setting a source loads nothing until ReloadData.
    sourceWatched_ = owner != nullptr;
    sourceLife_ = owner ? owner->Life() : nullptr;
}

ScrollRect* RecyclingListView::scrollRect() const {
    return GetComponent<ScrollRect>();
}

RectTransform* RecyclingListView::content() const {
    auto* sr = scrollRect();
    return sr ? sr->content.get() : nullptr;
}

void RecyclingListView::Awake() {
    auto* sr = scrollRect();
    if (!sr) {
        sr = gameObject()->AddComponent<ScrollRect>();
        sr->horizontal = false;
        sr->vertical = true;
    }
    EnsureContent();
    Ref<RecyclingListView> self(this);
    scrollToken_ = sr->onValueChanged.AddListener([self](Vector2) {
        if (auto* v = self.get()) {
            // Cells are brought up to date first, so listeners of scrollerScrolled find the rows
            // of the new position.
            v->Refresh(false);
            v->scrollerScrolled.Raise(*v, v->NormalizedScrollPosition(), v->ScrollPosition());
        }
    });
}

void RecyclingListView::LateUpdate() {
    // The view changed size (a resized screen) or the source went away: lay out again.
    bool sourceGone = sourceWatched_ && !(sourceLife_ && sourceLife_->alive) && !active_.empty();
    // Both conditions clear themselves: Refresh stores the new height, and with a dead source it
    // empties active_. The stored height starts at −1, so a list not yet refreshed gets a pass
    // here.
    if (ViewHeight() != lastViewHeight_ || sourceGone) Refresh(true);
}

void RecyclingListView::OnDestroy() {
    if (auto* sr = scrollRect()) sr->onValueChanged.RemoveListener(scrollToken_);
    tween_.Kill();
}

void RecyclingListView::EnsureContent() {
    auto* sr = scrollRect();
    if (!sr || sr->content) return;
    RectTransform* view =
        sr->viewport ? sr->viewport.get() : gameObject()->ReplaceTransform<RectTransform>();
    if (!view->gameObject()->GetComponent<RectMask2D>())
        view->gameObject()->AddComponent<RectMask2D>();
    auto* go = GameObject::Create("Content", view);
    auto* rt = go->ReplaceTransform<RectTransform>();
    // Full width, hung from the top edge with the pivot on top: the height grows downwards, and an
    // anchored y of 300 means scrolled 300 from the top.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    sr->content = rt;
}

float RecyclingListView::ViewHeight() const {
    auto* sr = scrollRect();
    if (!sr) return 0;
    RectTransform* view =
        sr->viewport ? sr->viewport.get() : dynamic_cast<RectTransform*>(transform());
    return view ? std::max(0.0f, view->rect().height) : 0;
}

float RecyclingListView::ContentHeight() const {
    if (sizes_.empty()) return paddingTop + paddingBottom;
    // The table starts at paddingTop, so only the bottom is added. Top 10, two rows of 100 and
    // spacing 5 give tops 10 and 115 and an end of 215; a bottom of 20 makes 235.
    return static_cast<float>(offsets_.back()) + paddingBottom;
}

float RecyclingListView::ScrollSize() const {
    return std::max(0.0f, ContentHeight() - ViewHeight());
}

float RecyclingListView::ScrollPosition() const {
    auto* c = content();
    return c ? c->anchoredPosition().y : 0;
}

void RecyclingListView::SetScrollPosition(float position) {
    auto* sr = scrollRect();
    auto* c = content();
    // clamp would let a NaN through, so positions that are not finite are refused here.
    if (!sr || !c || !std::isfinite(position)) return;
    position = std::clamp(position, 0.0f, ScrollSize());
    sr->StopMovement();
    sr->SetContentAnchoredPosition({c->anchoredPosition().x, position});
    // The scroll rect reports only a changed normalised position, so the rows are checked here as
    // well; the call returns early when nothing moved.
    Refresh(false);
}

float RecyclingListView::NormalizedScrollPosition() const {
    float size = ScrollSize();
    // Content that fits has no scroll range; it counts as the top, which also avoids a division by
    // zero.
    return size > 0 ? std::clamp(ScrollPosition() / size, 0.0f, 1.0f) : 0;
}

void RecyclingListView::SetNormalizedScrollPosition(float n) {
    if (std::isfinite(n)) SetScrollPosition(std::clamp(n, 0.0f, 1.0f) * ScrollSize());
}

int RecyclingListView::RowAt(float y) const {
    int n = NumberOfCells();
    if (n == 0) return -1;
    // Finds the first top beyond y and steps back one. With tops 10 and 115, y = 112 (in the gap)
    // gives row 0 and y = 115 gives row 1; y = 3, in the padding, is clamped to row 0.
    auto it = std::upper_bound(offsets_.begin(), offsets_.begin() + n, static_cast<double>(y));
    return std::clamp(static_cast<int>(it - offsets_.begin()) - 1, 0, n - 1);
}

void RecyclingListView::RegisterCellKind(const std::string& kind,
                                         std::function<ListViewCell*(Transform*)> make) {
    if (make) factories_[kind] = std::move(make);
}

ListViewCell* RecyclingListView::GetCellView(const std::string& kind) {
    auto& kept = kept_[kind];
    // A kept reference may have become null in the meantime; such entries are dropped until a
    // usable cell turns up.
    while (!kept.empty()) {
        Ref<ListViewCell> c = kept.back();
        kept.pop_back();
        if (c) {
            c->gameObject()->SetActive(true);  // active, so the source can fill it
            return c.get();
        }
    }
    EnsureContent();
    Transform* parent = content();
    ListViewCell* cell = nullptr;
    if (auto it = factories_.find(kind); it != factories_.end()) {
        cell = it->second(parent);
    } else if (GameObject* go = Templates::Instantiate(kind, parent)) {
        cell = go->GetComponent<ListViewCell>();
        if (!cell) cell = go->AddComponent<ListViewCell>();
    }
    if (!cell) {
        Log::Errorf("list view: no cell of kind '{}' could be made", kind);
        return nullptr;
    }
    // Recycle files a cell under this name, so it must not stay empty. A name the cell already
    // carries wins over the requested kind.
    if (cell->cellIdentifier.empty()) cell->cellIdentifier = kind;
    if (cell->transform()->Parent() != parent) cell->transform()->SetParent(parent, false);
    ++created_;
    return cell;
}

int RecyclingListView::RecycledCellCount() const {
    int n = 0;
    for (const auto& [kind, cells] : kept_)
        for (const auto& c : cells)
            if (c) ++n;
    return n;
}

ListViewCell* RecyclingListView::GetCellViewAtDataIndex(int row) const {
    if (row < first_ || row > last_) return nullptr;
    // Can be null for a visible row too, when the source gave no cell for it.
    return active_[static_cast<size_t>(row - first_)].get();
}

void RecyclingListView::Recycle(ListViewCell* cell) {
    if (!cell) return;
    cell->dataIndex = -1;
    cell->cellIndex = -1;
    // The cell stays a child of the content and is only switched off.
    cell->gameObject()->SetActive(false);
    kept_[cell->cellIdentifier].emplace_back(cell);
}

void RecyclingListView::ClearAll() {
    for (auto& c : active_) Recycle(c.get());
    active_.clear();
    // With last_ below first_, loops over the range run zero times and every row lookup fails.
    first_ = -1;
    last_ = -2;
}

void RecyclingListView::ReloadData(float normalizedPosition) {
    EnsureContent();
    // A running scroll was aimed at a position from the old heights.
    tween_.Kill();
    bool sourceAlive = source_ && (!sourceWatched_ || (sourceLife_ && sourceLife_->alive));
    // A missing source or a negative count is treated as an empty list.
    int n = sourceAlive ? std::max(0, source_->GetNumberOfCells(*this)) : 0;
    sizes_.assign(static_cast<size_t>(n), 0);
    offsets_.assign(static_cast<size_t>(n) + 1, paddingTop);
    for (int i = 0; i < n; ++i) {
        float s = source_->GetCellViewSize(*this, i);
        // One NaN or infinite height would spoil the tops of all the rows after it, so bad heights
        // count as 0.
        sizes_[static_cast<size_t>(i)] = std::isfinite(s) && s > 0 ? s : 0;
        // The sum runs in double, so small heights are not rounded away far down a long list. No
        // spacing follows the last row.
        offsets_[static_cast<size_t>(i) + 1] = offsets_[static_cast<size_t>(i)] +
                                               sizes_[static_cast<size_t>(i)] +
                                               (i + 1 < n ? spacing : 0);
    }
    // Sends back every cell, even those whose rows stay in view, so that Refresh has each one
    // filled again from the new data.
    ClearAll();
    // ScrollSize works from the table, but the scroll rect measures the content rectangle, so the
    // two have to agree.
    if (auto* c = content()) c->SetSizeDelta({c->sizeDelta().x, ContentHeight()});
    // A negative argument keeps the present position within the new range: 900 becomes 400 if the
    // list now scrolls only 400.
    float pos = normalizedPosition >= 0 ? std::clamp(normalizedPosition, 0.0f, 1.0f) * ScrollSize()
                                        : std::clamp(ScrollPosition(), 0.0f, ScrollSize());
    if (auto* sr = scrollRect()) sr->StopMovement();
    // Set on the content directly, past the scroll rect, so its change event does not fire here;
    // the forced Refresh and the Raise below do that work.
    if (auto* c = content()) c->SetAnchoredPosition({c->anchoredPosition().x, pos});
    Refresh(true);
    scrollerScrolled.Raise(*this, NormalizedScrollPosition(), ScrollPosition());
}

void RecyclingListView::Refresh(bool force) {
    // The source runs in the middle of a pass and may move the list. A nested pass would work on
    // active_ while it is half rebuilt, so it is dropped.
    if (inRefresh_) return;
    inRefresh_ = true;
    float pos = ScrollPosition(), vh = ViewHeight();
    if (!force && pos == lastPosition_ && vh == lastViewHeight_) {
        inRefresh_ = false;
        return;
    }
    lastPosition_ = pos;
    lastViewHeight_ = vh;
    bool sourceAlive = source_ && (!sourceWatched_ || (sourceLife_ && sourceLife_->alive));
    int n = NumberOfCells();
    if (n == 0 || !sourceAlive) {
        ClearAll();
        inRefresh_ = false;
        return;
    }
    int nf = RowAt(std::max(0.0f, pos));
    // The last row that shows any part of itself in the view.
    float bottom = std::min(pos + vh, ContentHeight());
    // Steps just below the bottom edge, so a row that begins exactly there is not counted: with
    // tops 0, 100 and 200 and a view of 200, the last row is 1. max keeps one row when the view
    // has no height.
    int nl = std::max(nf, RowAt(std::nextafter(bottom, -1e30f)));

    std::vector<Ref<ListViewCell>> next(static_cast<size_t>(nl - nf + 1));
    // Going from rows 3–8 to 5–10, the cells of 5–8 move over unfilled. Those of 3 and 4 are
    // recycled before the next loop, so they can serve 9 and 10 if the kind matches.
    for (int row = first_; row <= last_; ++row) {
        auto& c = active_[static_cast<size_t>(row - first_)];
        if (row >= nf && row <= nl && c)
            next[static_cast<size_t>(row - nf)] = c;
        else
            Recycle(c.get());
    }
    active_.clear();
    RectTransform* parent = content();
    for (int row = nf; row <= nl; ++row) {
        auto& slot = next[static_cast<size_t>(row - nf)];
        if (!slot) {
            ListViewCell* cell = source_->GetCellView(*this, row, row - nf);
            // The slot stays empty, and the row is asked for again on the next pass that gets this
            // far.
            if (!cell) continue;
            slot = cell;
            cell->dataIndex = row;
            if (cell->transform()->Parent() != parent) cell->transform()->SetParent(parent, false);
            // Only newly assigned cells are placed. Carried-over cells still fit, since heights
            // change only in ReloadData, which clears them all.
            auto* rt = cell->rectTransform();
            rt->SetAnchors({0, 1}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, sizes_[static_cast<size_t>(row)]});
            rt->SetAnchoredPosition({0, -static_cast<float>(offsets_[static_cast<size_t>(row)])});
            cell->gameObject()->SetActive(true);
        }
        // Carried-over cells need this too: their place shifts when the first visible row changes.
        slot->cellIndex = row - nf;
    }
    active_ = std::move(next);
    first_ = nf;
    last_ = nl;
    inRefresh_ = false;
}

void RecyclingListView::RefreshActiveCellViews() {
    for (auto& c : active_)
        if (c) c->RefreshCellView();
}

float RecyclingListView::GetScrollPositionForDataIndex(int row, float viewportOffset,
                                                       float cellOffset) const {
    int n = NumberOfCells();
    if (n == 0) return 0;
    row = std::clamp(row, 0, n - 1);
    // Row top 1000, height 100, view 600 and both offsets 0.5 give 1000 + 50 − 300 = 750, which
    // centres the row. Near the ends the clamp wins.
    double p = offsets_[static_cast<size_t>(row)] + cellOffset * sizes_[static_cast<size_t>(row)] -
               viewportOffset * ViewHeight();
    return std::clamp(static_cast<float>(p), 0.0f, ScrollSize());
}

void RecyclingListView::JumpToDataIndex(int row, float viewportOffset, float cellOffset) {
    tween_.Kill();
    SetScrollPosition(GetScrollPositionForDataIndex(row, viewportOffset, cellOffset));
}

Tween RecyclingListView::ScrollToDataIndex(int row, float seconds, Ease ease,
                                           std::function<void()> done, float viewportOffset,
                                           float cellOffset) {
    tween_.Kill();
    if (auto* sr = scrollRect()) sr->StopMovement();
    float target = GetScrollPositionForDataIndex(row, viewportOffset, cellOffset);
    Ref<RecyclingListView> self(this);
    // Each step goes through SetScrollPosition, so it is clamped and brings in the rows it passes.
    // The target is fixed at the start.
    tween_ = DOFloat([self] { return self ? self->ScrollPosition() : 0.0f; },
                     [self](float v) {
                         if (auto* s = self.get()) s->SetScrollPosition(v);
                     },
                     target, seconds)
                 .SetEase(ease)
                 .SetUpdate(true)
                 .SetTarget(this)
                 .OnComplete(std::move(done));
    return tween_;
}

}  // namespace engine
