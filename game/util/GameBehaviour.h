#pragma once
// GameBehaviour: a component base that keeps its own object, transform and rect transform at
// hand (popup windows, the popup manager, the animator handler). Each accessor returns the
// cached value while it is alive and looks it up again otherwise, so a transform swapped for
// a rect transform later is picked up.
#include "engine/core/GameObject.h"

namespace engine {
class RectTransform;
}

namespace brindle {

class GameBehaviour : public engine::Component {
public:
    engine::GameObject* CachedObject();
    engine::Transform* CachedTransform();
    // The transform as a rectangle, or null when it is a plain transform (looked up again on
    // every call until it is one).
    engine::RectTransform* CachedRectTransform();

private:
    engine::Ref<engine::GameObject> _object;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace brindle
