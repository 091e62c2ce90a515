#pragma once
// ShowAnimation: an entrance each time its object is shown — zooming to its resting size,
// a shake, or sliding in from an edge — over `timeAnim` seconds. Hidden again, it jumps back to
// its starting pose, ready for the next entrance. ShowAnimation moves the anchored position of
// its rectangle (and does nothing on an object without one); ShowAnimationTranform moves the
// local position of any transform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace brindle {

enum class ShowAnimType {
    ZOOM_IN = 0,           // from maxZoom × its size
    ZOOM_OUT = 1,          // from minZoom × its size (0: grows from nothing)
    SHAKE = 2,             // shakes its rotation in place
    MOVE_FROM_BOTTOM = 3,  // from maxHeight below
    MOVE_FROM_TOP = 4,
    MOVE_FROM_LEFT = 5,  // from maxWidth to the left
    MOVE_FROM_RIGHT = 6,
};

class ShowAnimation : public engine::Component {
public:
    ShowAnimType showAnimType = ShowAnimType::ZOOM_OUT;
    float timeAnim = 0.5f;  // seconds
    float maxZoom = 5;
    float minZoom = 0;
    float maxWidth = 3000;   // canvas (or world) units off to the side
    float maxHeight = 3000;  // and above or below

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The pose before the entrance, applied at once.
    void ApplyHiddenPose();
    void PlayShow();
    engine::Vector3 restScale() const { return restScale_; }
    engine::Vector2 restPosition() const { return restPosition_; }

protected:
    explicit ShowAnimation(bool localPosition) : localPosition_(localPosition) {}

public:
    ShowAnimation() : ShowAnimation(false) {}

private:
    bool Usable() const { return usable_; }
    engine::Vector2 Position() const;
    void SetPosition(engine::Vector2 p);
    void MoveTo(engine::Vector2 p);

    bool localPosition_ = false;
    bool usable_ = false;
    engine::Vector3 restScale_{1, 1, 1};
    float restRotation_ = 0;
    engine::Vector2 restPosition_{};
};

class ShowAnimationTranform : public ShowAnimation {
public:
    ShowAnimationTranform() : ShowAnimation(true) {}
};

}  // namespace brindle
