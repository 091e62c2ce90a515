#include "game/util/GameBehaviour.h"

// The UI module brings the rect transform; until it is part of the build every transform is a
// plain one and the rectangle lookup answers null.
#if __has_include("engine/ui/RectTransform.h")
#include "engine/ui/RectTransform.h"
#define BRINDLE_HAS_RECT_TRANSFORM 1
#else
#define BRINDLE_HAS_RECT_TRANSFORM 0
#endif

namespace brindle {

engine::GameObject* GameBehaviour::CachedObject() {
    if (!_object) _object = gameObject();
    return _object.get();
}

engine::Transform* GameBehaviour::CachedTransform() {
    if (!_transform) _transform = transform();
    return _transform.get();
}

engine::RectTransform* GameBehaviour::CachedRectTransform() {
#if BRINDLE_HAS_RECT_TRANSFORM
    if (!_rectTransform) _rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    return _rectTransform.get();
#else
    return nullptr;
#endif
}

}  // namespace brindle
