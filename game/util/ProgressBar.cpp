/*
 * Shows a progress fraction as the width of a bar and can keep it in the preferences. Each update
 * stores the raw value, sets or tweens the width, then saves if asked; Start replays the saved
 * value without animation.
 */
#include "game/util/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace brindle {

void ProgressBar::Start() {
    // With the pivot on the left edge, a wider bar grows to the right only.
    if (progressBar) progressBar->SetPivot({0, 0.5f});
    if (isSaveLastValue) {
        if (saveName.empty()) saveName = gameObject()->name();
        UpdateProgressStar(engine::Prefs::GetFloat(saveName, 0), false);
    }
}

std::string ProgressBar::SaveKey() const {
    return saveName.empty() ? gameObject()->name() : saveName;
}

// With progressWidth 200 and minWidth 20, progress 0.5 gives 100, 0.05 gives 20 and 1.5 gives 200.
float ProgressBar::WidthFor(float progress) const {
    if (!std::isfinite(progress)) progress = 0;
    // minWidth wins over progressWidth when a designer set them the wrong way round.
    return std::max(minWidth, std::min(progressWidth * progress, progressWidth));
}

void ProgressBar::UpdateProgressStar(float progress, bool isAnimate) {
    progress_ = progress;
    if (progressBar) {
        engine::Vector2 size{WidthFor(progress), progressBar->sizeDelta().y};
        // An earlier width tween would otherwise keep writing its own size over the new one.
        engine::Tweens::Kill(progressBar.get());
        if (isAnimate)
            engine::DOSizeDelta(progressBar.get(), size, animateTime);
        else
            progressBar->SetSizeDelta(size);
    }
    if (isSaveLastValue) SaveProgress();
}

void ProgressBar::SaveProgress() {
    engine::Prefs::SetFloat(SaveKey(), progress_);
}

}  // namespace brindle
