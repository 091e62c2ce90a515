/*
 * Turns a song's list of tile hits into a timing plot: Build lays out the fixed parts once, and
 * Show can then run for each attempt, replacing the previous marks. Show takes one millisecond
 * range from RangeMs and scales both the judgement bands and the dots by it, so a dot can be read
 * against the band it lies in. Measure supplies the stats line from the same hits, leaving misses
 * out of the averages.
 */
#include "game/session/hud/HitErrorGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/gameplay/Scoring.h"
#include "game/ui/ScreenKit.h"
#include "game/util/LocalizedText.h"
#include "game/util/Texts.h"

namespace brindle {

using namespace engine;

namespace {

const Color PERFECT_C = Color::FromBytes(0x5d, 0xe0, 0x7a);
const Color GOOD_C = Color::FromBytes(0xff, 0xd2, 0x3f);
const Color COOL_C = Color::FromBytes(0xff, 0x9a, 0x3c);
const Color BAD_C = Color::FromBytes(0xb0, 0x8c, 0xff);
const Color MISS_C = Color::FromBytes(0xff, 0x4d, 0x6a);

// Anchored across the full width at mid-height, so the y of the size delta is the band's whole
// height, growing equally up and down from the exact-timing line. It stays flat until a height is
// set.
Image* Band(Transform* plot, const char* name, Color c) {
    Image* band = ScreenKit::NewImage(name, plot, "", {0, 0}, c);
    band->raycastTarget = false;
    RectTransform* rt = band->rectTransform();
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    rt->SetSizeDelta({0, 0});
    return band;
}

std::string Ms(double ms) {
    // Rounds before choosing the sign, so 0.4 and -0.4 both give a plain "0", while 12.6 gives
    // "+13".
    const long v = std::lround(ms);
    return (v > 0 ? "+" : "") + std::to_string(v);
}

}  // namespace

HitErrorGraph::Stats HitErrorGraph::Measure(const std::vector<TileHit>& hits) {
    Stats s;
    double sum = 0, sq = 0;
    for (const TileHit& h : hits) {
        if (h.state == TileHit::MISSED) {
            ++s.misses;
            // A miss has no press to time, so its errorMs must not reach the sums.
            continue;
        }
        ++s.hits;
        sum += h.errorMs;
        sq += static_cast<double>(h.errorMs) * h.errorMs;
    }
    if (s.hits > 0) {
        s.meanMs = sum / s.hits;
        // Mean of squares minus square of the mean: errors 10 and -20 give mean -5 and 250 - 25 =
        // 225, so 15. Rounding can push nearly equal errors slightly below 0, hence the max before
        // the root.
        s.sdMs = std::sqrt(std::max(0.0, sq / s.hits - s.meanMs * s.meanMs));
    }
    return s;
}

float HitErrorGraph::WindowMs(float units, float boxSpeed) {
    // Distance over speed gives seconds: 2 units at 8 per second is 250 ms. A speed of 0 or less
    // yields 0 instead of dividing.
    return boxSpeed > 0 ? units / boxSpeed * 1000.0f : 0.0f;
}

float HitErrorGraph::RangeMs(const std::vector<TileHit>& hits, float boxSpeed) {
    float worst = 0;
    for (const TileHit& h : hits)
        if (h.state != TileHit::MISSED) worst = std::max(worst, std::fabs(h.errorMs));
    const float good = WindowMs(Scoring::OFFSET_BOX_TOUCHED_GOOD, boxSpeed);
    const float cool = WindowMs(Scoring::OFFSET_BOX_TOUCHED_COOL, boxSpeed);
    // With good 100 and cool 160, a worst error of 50 gives max(125, 55) = 125, and a worst of 200
    // gives max(125, 160) = 160. The 1.1 leaves a little room beyond the worst press.
    return std::max(good * 1.25f, std::min(cool, worst * 1.1f));
}

Color HitErrorGraph::ColourOf(int state) {
    switch (state) {
        case PERFECT:
            return PERFECT_C;
        case GOOD:
            return GOOD_C;
        case COOL:
            return COOL_C;
        case BAD:
            return BAD_C;
        default:
            return MISS_C;
    }
}

HitErrorGraph* HitErrorGraph::Build(Transform* parent, Vector2 size, Vector2 at) {
    RectTransform* root = ScreenKit::NewRect("HitErrorGraph", parent, size, at);
    auto* graph = root->gameObject()->AddComponent<HitErrorGraph>();
    engine::Text* title = ScreenKit::NewText("Title", root, "", 34, {size.x, 50},
                                             TextAnchor::MiddleLeft, ScreenKit::CREAM, true);
    title->rectTransform()->SetAnchoredPosition({0, size.y / 2 - 25});
    LocalizedText::Bind(title, "result.graph.title");
    // The plot: a dark field under the title, the stats line under it.
    const Vector2 field{size.x, size.y - 110};
    Image* back = ScreenKit::NewImage("Plot", root, "art/ui/panel_plain", field,
                                      ScreenKit::INK.WithAlpha(0.85f));
    back->type = Image::Type::Sliced;
    back->pixelsPerUnitMultiplier = 3;
    for (float& b : back->border) b = 40;
    back->raycastTarget = false;
    // Leaves 55 units above and below the field: at a height of 420 the field is 310 high and its
    // centre lands at 210 - 55 - 155 = 0.
    back->rectTransform()->SetAnchoredPosition({0, size.y / 2 - 55 - field.y / 2});
    RectTransform* plot = ScreenKit::NewRect("Area", back->rectTransform());
    ScreenKit::Stretch(plot);
    plot->SetOffsetMin({16, 10});
    plot->SetOffsetMax({-16, -10});
    graph->plot = plot;
    graph->coolBand = Band(plot, "Cool", COOL_C.WithAlpha(0.10f));
    graph->goodBand = Band(plot, "Good", GOOD_C.WithAlpha(0.14f));
    graph->perfectBand = Band(plot, "Perfect", PERFECT_C.WithAlpha(0.26f));
    Image* zero = Band(plot, "Zero", ScreenKit::CREAM.WithAlpha(0.5f));
    zero->rectTransform()->SetSizeDelta({0, 2});
    auto corner = [&](const char* key, float y, TextAnchor a) {
        engine::Text* t =
            ScreenKit::NewText(key, plot, "", 26, {200, 34}, a, ScreenKit::CREAM.WithAlpha(0.8f));
        t->raycastTarget = false;
        // The same y serves as anchor and pivot, so 1 hangs the label from the top edge and 0
        // stands it on the bottom one.
        t->rectTransform()->SetAnchors({0, y}, {0, y});
        t->rectTransform()->SetPivot({0, y});
        t->rectTransform()->SetAnchoredPosition({4, 0});
        LocalizedText::Bind(t, key);
        return t;
    };
    graph->lateLabel = corner("result.graph.late", 1, TextAnchor::UpperLeft);
    graph->earlyLabel = corner("result.graph.early", 0, TextAnchor::LowerLeft);
    graph->emptyLabel = ScreenKit::NewText("Empty", plot, "", 32, {field.x - 60, 60},
                                           TextAnchor::MiddleCenter, ScreenKit::CREAM);
    LocalizedText::Bind(graph->emptyLabel.get(), "result.graph.none");
    graph->stats = ScreenKit::NewText("Stats", root, "", 32, {size.x, 50}, TextAnchor::MiddleCenter,
                                      ScreenKit::CREAM);
    graph->stats->rectTransform()->SetAnchoredPosition({0, -size.y / 2 + 25});
    return graph;
}

void HitErrorGraph::Show(const std::vector<TileHit>& hits, float boxSpeed, float songSeconds) {
    // Old marks go before the plot check, so even a call that draws nothing leaves none behind.
    for (auto& m : marks_)
        if (auto* g = m.get()) Destroy(g);
    marks_.clear();
    RectTransform* area = plot.get();
    if (!area) return;
    const Rect r = area->rect();
    const float range = RangeMs(hits, boxSpeed);
    auto bandTo = [&](const Ref<Image>& band, float units) {
        if (Image* b = band.get())
            b->rectTransform()->SetSizeDelta(
                {0, std::min(r.height, r.height * WindowMs(units, boxSpeed) / range)});
    };
    bandTo(perfectBand, Scoring::OFFSET_BOX_TOUCHED_PERFECT);
    bandTo(goodBand, Scoring::OFFSET_BOX_TOUCHED_GOOD);
    bandTo(coolBand, Scoring::OFFSET_BOX_TOUCHED_COOL);

    // At least one second, and at least the latest hit's time, so the division below never meets 0
    // and late tiles don't pile up at the right edge.
    float span = std::max(songSeconds, 1.0f);
    for (const TileHit& h : hits) span = std::max(span, h.time);
    for (const TileHit& h : hits) {
        const float x = r.x + r.width * std::clamp(h.time / span, 0.0f, 1.0f);
        Image* mark;
        if (h.state == TileHit::MISSED) {
            mark = ScreenKit::NewImage("Miss", area, "", {3, r.height}, MISS_C.WithAlpha(0.7f));
            mark->rectTransform()->SetAnchoredPosition({x, r.y + r.height / 2});
        } else {
            // Presses beyond the plot sit on its edge.
            const float e = std::clamp(h.errorMs / range, -1.0f, 1.0f);
            mark = ScreenKit::NewImage("Dot", area, "art/ui/dot", {DOT, DOT}, ColourOf(h.state));
            // An e of -1 lands on the bottom edge, 0 on the middle line and 1 on the top.
            mark->rectTransform()->SetAnchoredPosition({x, r.y + r.height / 2 * (1 + e)});
        }
        mark->raycastTarget = false;
        marks_.emplace_back(mark->gameObject());
    }
    const Stats s = Measure(hits);
    // Depends on presses, not marks: an attempt of misses alone shows its strokes together with
    // this label.
    if (auto* e = emptyLabel.get()) e->gameObject()->SetActive(s.hits == 0);
    if (auto* t = stats.get())
        t->text = s.hits ? Texts::Format("result.graph.stats",
                                         {Ms(s.meanMs), std::to_string(std::lround(s.sdMs))})
                         : "";
}

}  // namespace brindle
