/*
 * Fires the trigger named triggerName on every animator in the list, skipping empty references.
 */
#include "game/util/AnimationTrigger.h"

#include "engine/anim/Animator.h"

namespace brindle {

void AnimationTrigger::Trigger() {
    for (auto& a : animators)
        if (a) a->SetTrigger(triggerName);
}

}  // namespace brindle
