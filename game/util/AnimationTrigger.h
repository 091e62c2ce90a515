#pragma once
// AnimationTrigger: sets one trigger on a list of animators at once (a clip event or a button
// can start several characters' moves together).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace brindle {

class AnimationTrigger : public engine::Component {
public:
    std::vector<engine::Ref<engine::Animator>> animators;
    std::string triggerName;
    void Trigger();
};

}  // namespace brindle
