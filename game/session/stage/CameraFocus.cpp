/*
 * Turns a singer's focus point into one world x for the background and hands it to a tween.
 */
#include "game/session/stage/CameraFocus.h"

#include "engine/anim/TransformTweens.h"
#include "game/session/stage/Character.h"
#include "game/session/stage/MapData.h"

namespace brindle {

engine::Tweener FocusCharacter(engine::Transform* background, const MapData* stage,
                               const Character* character) {
    if (!background) return {};
    // Two slides at once would fight over x; the newer one wins.
    engine::DOKill(background);
    float targetX = 0;
    if (character) {
        const bool isPlayer = stage && stage->myPlayer.get() == character;
        const engine::Vector3 point =
            isPlayer ? character->GetLeftPosition() : character->GetRightPosition();
        // With the background at 2 and the focus point at 5, the target is -3: a shift of -5,
        // which brings the point to 0.
        targetX = FocusTargetX(background->Position().x, point.x);
    }
    return engine::DOMoveX(background, targetX, FOCUS_MOVE_SECONDS).SetEase(engine::Ease::OutQuad);
}

}  // namespace brindle
