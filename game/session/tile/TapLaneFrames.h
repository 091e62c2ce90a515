#pragma once
// TapLaneFrames: the touch animation of one lane of a stage's tap area, as the stage file gives
// it (frames, seconds per frame, looping, playing by itself). The lane object shows the last
// frame, the receptor at rest; the session's lane animation (ImageAnimate) plays these frames
// on the lane's sprite renderer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace brindle {

class TapLaneFrames : public engine::Component {
public:
    std::vector<engine::SpritePtr> spriteList;  // in play order; the last one is the rest pose
    float timeChange = 0.04f;                   // seconds per frame
    bool isLoop = false;
    bool autoPlay = false;
};

}  // namespace brindle
