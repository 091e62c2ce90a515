#pragma once
// ColorConfig: paints its object with one of the configured colours on the object's first
// frame, so remote theme colours reach sprites and labels without each screen knowing them.
// The first flag set, in the order below, picks the colour:
//   isMain      image, text and sprite take GameConfig::mainColor
//   isButton    sprite takes buttonColor
//   isButtonUI  interface image takes uiButtonColor
//   isBrighter  image, text and sprite take brighterColor
//   isDarker    image, text and sprite take darkerColor
// Texts are both interface texts and world texts; each part that is present is painted.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace brindle {

class ColorConfig : public engine::Component {
public:
    bool isMain = true;
    bool isButton = false;
    bool isButtonUI = false;
    bool isBrighter = false;
    bool isDarker = false;

    void Start() override;
};

}  // namespace brindle
