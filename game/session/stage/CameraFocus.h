#pragma once
// The camera focus: the whole stage background slides sideways so that the singer whose turn
// it is stands in the middle of the screen. The player's focus point is left of its sprite's
// centre by offsetShowCam, the opponent's right of it, so the singer faces the middle.
//
// The slide takes FOCUS_MOVE_SECONDS with the tween engine's out-quad easing; a new focus stops
// the slide in progress and starts from where it got to.
#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"

namespace brindle {

class Character;
class MapData;

constexpr float FOCUS_MOVE_SECONDS = 0.5f;

// Where the background goes (world x) to bring a focus point at world x `pointX` to x 0.
inline float FocusTargetX(float backgroundX, float pointX) {
    return backgroundX - pointX;
}

// Slides `background` to `character` of `stage` (its player's singer, else treated as the
// opponent's), or back to x 0 for none. Returns the slide (empty without a background).
engine::Tweener FocusCharacter(engine::Transform* background, const MapData* stage,
                               const Character* character);

}  // namespace brindle
