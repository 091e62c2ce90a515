#pragma once
// ProgressBar: shows a fraction 0–1 as the width of a bar growing to the right, never thinner
// than `minWidth` (so an empty bar still shows its rounded end) nor wider than `progressWidth`.
// With isSaveLastValue the fraction is kept in the key-value store under `saveName` (the
// object's name when empty) and shown again, without motion, on the next first frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace brindle {

class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::RectTransform> progressBar;
    float progressWidth = 1080;  // canvas units at 1
    float minWidth = 60;         // canvas units at 0
    float animateTime = 2;       // seconds
    bool isSaveLastValue = false;
    std::string saveName;

    void Start() override;
    void UpdateProgressStar(float progress, bool isAnimate = false);
    void SaveProgress();
    float progress() const { return progress_; }
    // The bar's width for a fraction.
    float WidthFor(float progress) const;
    std::string SaveKey() const;

private:
    float progress_ = 0;
};

}  // namespace brindle
