#pragma once
// MovingLoop: sways its world x between −range and +range on a cosine, each showing starting at
// a random phase and in a random direction (so a row of them never moves in step).
// MovingLopUI does the same with the anchored x of its rectangle.
#include "engine/core/Component.h"

namespace brindle {

class MovingLoop : public engine::Component {
public:
    float range = 3;  // world units (canvas units for MovingLopUI)
    float speed = 2;  // radians of the cosine per second

    void OnEnable() override;
    void Update() override;
    // x at game time `t` for the current offset and speed.
    float XAt(float t) const;
    float offset() const { return offset_; }

protected:
    virtual void ApplyX(float x);

private:
    float offset_ = 0;
};

class MovingLopUI : public MovingLoop {
protected:
    void ApplyX(float x) override;
};

}  // namespace brindle
