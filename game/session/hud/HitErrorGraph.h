#pragma once
// HitErrorGraph: the result panel's picture of how the player's timing went. One dot per player
// tile: across, the note's time in the song; up and down, how late (up) or early (down) the
// press was against the tile's exact crossing of the line, in milliseconds, coloured by its
// judgement; a miss is a red stroke across the whole height at its time. Behind the dots the
// judgement windows are bands (PERFECT, GOOD, COOL: their distances at the song's tile speed,
// in milliseconds); under the plot, the mean and the standard deviation of the errors.
//
//   graph->Show(session.tileHits, session.boxSpeed, songSeconds);
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/session/gameplay/SessionResult.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class HitErrorGraph : public engine::Component {
public:
    static constexpr float DOT = 14;  // canvas units

    struct Stats {
        int hits = 0;    // judged presses
        int misses = 0;  // tiles let pass
        double meanMs = 0, sdMs = 0;
    };
    // Mean and (population) standard deviation of the presses' errors.
    static Stats Measure(const std::vector<TileHit>& hits);
    // Milliseconds of fall of `units` world units at `boxSpeed`.
    static float WindowMs(float units, float boxSpeed);
    // The half-height of the plot, ms: the GOOD window and a quarter more, widened to show
    // every press up to the COOL window.
    static float RangeMs(const std::vector<TileHit>& hits, float boxSpeed);
    static engine::Color ColourOf(int state);

    // The graph in `parent`, `size` canvas units, at `at`.
    static HitErrorGraph* Build(engine::Transform* parent, engine::Vector2 size,
                                engine::Vector2 at);

    engine::Ref<engine::RectTransform> plot;
    engine::Ref<engine::Image> perfectBand, goodBand, coolBand;
    engine::Ref<engine::Text> stats, lateLabel, earlyLabel, emptyLabel;

    // Draws the attempt; `songSeconds` is the width's span (the last tile's time at least).
    void Show(const std::vector<TileHit>& hits, float boxSpeed, float songSeconds);
    size_t marks() const { return marks_.size(); }

private:
    std::vector<engine::Ref<engine::GameObject>> marks_;
};

}  // namespace brindle
