#pragma once
// Easing curves for tweens: progress 0–1 in, eased progress out. Every curve starts at exactly
// 0 and ends at exactly 1; Back and Elastic overshoot in between. The engine's default is
// OutQuad (fast start, gentle landing), which suits most interface motion.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Unset,  // take the tween engine's default (TweenSettings::defaultEase)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for `t` (clamped to 0–1).
float EaseValue(Ease ease, float t);
// "OutQuad" → Ease::OutQuad (for data files); none for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
