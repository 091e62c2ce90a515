#pragma once
// FrameRateCounter: frames per second in the top-left corner, over every screen, while the
// player's setting asks for it. Counted over half a second of real time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace brindle {

class FrameRateCounter : public engine::Component {
public:
    static constexpr int SORTING_ORDER = 950;  // over everything, the loading overlay too
    static constexpr double WINDOW_SECONDS = 0.5;

    // The kept overlay (made once).
    static FrameRateCounter* Install();

    engine::Ref<engine::GameObject> box;
    engine::Ref<engine::Text> label;
    float shown = 0;  // the figure on screen

    void Update() override;

private:
    double since_ = -1;
    int frames_ = 0;
};

}  // namespace brindle
